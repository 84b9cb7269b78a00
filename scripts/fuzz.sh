#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) in build-fuzz/, the "fuzz" preset, and runs
# each one for a short time, starting from the seed corpus in
# tests/fuzz/corpus/<name> with the dictionary tests/fuzz/dict/<name>.dict
# where there is one (<name> is the target's name without "fuzz_"). The
# fuzzer works on a copy of the seeds inside the build folder, so the
# repository stays as it is. Any crash or broken property fails the run; the
# input that caused it is left in build-fuzz/artifacts/.
#
#   FUZZ_SECONDS  time per target (default 15)
#   FUZZ_TARGETS  targets to run (default: every dz_add_fuzz_target in
#                 tests/fuzz/CMakeLists.txt)
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-fuzz"
seconds=${FUZZ_SECONDS:-15}

fail() {
  echo "fuzz: FAILED: $*"
  exit 1
}

# Every target the fuzz folder's CMake list adds, so a new one runs without
# a change here.
every_target=$(sed -n 's/^dz_add_fuzz_target(\([A-Za-z0-9_]*\).*/\1/p' "$top/tests/fuzz/CMakeLists.txt" |
  tr '\n' ' ')
[ -n "$every_target" ] || fail "no dz_add_fuzz_target in tests/fuzz/CMakeLists.txt"
targets=${FUZZ_TARGETS:-$every_target}

"$top/scripts/install-deps.sh" || fail "install-deps"

# The "fuzz" preset; Ninja when there is one, unless the folder was already
# set up otherwise.
cd "$top" || fail "cd $top"
generator=()
command -v ninja >/dev/null && [ ! -f "$build/CMakeCache.txt" ] && generator=(-G Ninja)
mkdir -p "$build"
cmake --preset fuzz "${generator[@]}" \
  >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; fail "configure"; }
# shellcheck disable=SC2086
cmake --build --preset fuzz -j2 --target $targets || fail "build"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/artifacts"
failed=()
for target in $targets; do
  name=${target#fuzz_}
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  if [ -d "$top/tests/fuzz/corpus/$name" ]; then
    cp "$top/tests/fuzz/corpus/$name/"* "$corpus/" || fail "seeds of $target"
  fi
  dict=()
  [ -f "$top/tests/fuzz/dict/$name.dict" ] && dict=(-dict="$top/tests/fuzz/dict/$name.dict")
  log="$build/$target.log"
  echo "fuzz: $target for ${seconds}s"
  if "$build/tests/fuzz/$target" "$corpus" "${dict[@]}" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
      -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$log" | tail -2 | sed 's/^/  /'
  else
    tail -40 "$log"
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  fail "${failed[*]} (inputs in $build/artifacts, logs in $build/*.log)"
fi
echo "fuzz: OK: $(echo "$targets" | wc -w) targets, ${seconds}s each, no crash and every property held"
