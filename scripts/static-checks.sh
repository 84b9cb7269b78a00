#!/usr/bin/env bash
# Static checks over the project's own sources: clang-tidy with the checks in
# .clang-tidy (tests/.clang-tidy for the tests), then cppcheck. Any finding
# fails the run. Generated code (moc) and the fuzz targets are left out.
#
# clang-tidy reads the compile commands of a clang build set up in
# build-tidy/ by the "tidy" preset; nothing is compiled there. No source
# includes code that Qt generates (moc), so none is needed; a source that did
# would fail here with "file not found".
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-tidy"
jobs=2

fail() {
  echo "static-checks: FAILED: $*"
  exit 1
}

"$top/scripts/install-deps.sh" || fail "install-deps"

# Layers: no include points up the stack, and the pure layers use no Qt.
"$top/scripts/check-layers.sh" || fail "layers"

# The developer notes' feature table names only files and functions the tree has.
"$top/scripts/check-notes.sh" || fail "notes"

# Formatting: every source as .clang-format lays it out.
echo "static-checks: clang-format"
unformatted=$(cd "$top" && git ls-files -- '*.cpp' '*.h' | grep -v '^examples/' |
  xargs clang-format --dry-run 2>&1 | grep -oE '^[^:]+\.(cpp|h)' | sort -u)
if [ -n "$unformatted" ]; then
  echo "$unformatted"
  fail "clang-format (run: git ls-files '*.cpp' '*.h' | xargs clang-format -i)"
fi
echo "  no finding"

# The folders that hold the project's own code, as path patterns.
sources="$top/(app|bench|deck|editor|host|startup|tools|ui|tests/(app|deck|editor|support|tools|ui))/"
headers="$top/(app|bench|deck|editor|host|startup|tools|ui|tests)/"

generator=()
command -v ninja >/dev/null && [ ! -f "$build/CMakeCache.txt" ] && generator=(-G Ninja)
mkdir -p "$build"
(cd "$top" && cmake --preset tidy "${generator[@]}") \
  >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; fail "configure"; }

# clang-tidy, one file a job. Its output is kept whole in the build folder;
# shown here are the findings, without the colours run-clang-tidy asks for.
log="$build/clang-tidy.log"
files=$(grep -oE '"file": *"[^"]*"' "$build/compile_commands.json" | sed -E 's/^"file": *"//; s/"$//' |
  grep -E "^$sources" | sort -u)
count=$(echo "$files" | grep -c .)
echo "static-checks: clang-tidy on $count files"
if command -v run-clang-tidy >/dev/null; then
  run-clang-tidy -quiet -j"$jobs" -p "$build" -header-filter="^$headers" "^$sources" >"$log" 2>&1
else
  echo "$files" | xargs -P"$jobs" -n1 clang-tidy -quiet -p "$build" -header-filter="^$headers" >"$log" 2>&1
fi
tidy=$?
findings=$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -vE '^(clang-tidy|/usr/bin/clang-tidy)|^[0-9]+ warnings? generated|^Suppressed ')
if [ $tidy -ne 0 ] || [ -n "$findings" ]; then
  echo "$findings"
  fail "clang-tidy (whole output in $log)"
fi
echo "  no finding"

# cppcheck on the same folders, its own headers only (the Qt and GoogleTest
# libraries tell it about their macros). Checks: warning, performance,
# portability. Left out, each for its reason:
# - useInitializationList: a member worked out in several steps reads more
#   plainly in the constructor body; a style hint, not a fault.
echo "static-checks: cppcheck"
folders=()
for folder in app bench deck editor host startup tools ui tests/app tests/deck tests/editor tests/support tests/tools tests/ui; do
  [ -d "$top/$folder" ] && folders+=("$folder")
done
(cd "$top" && cppcheck -q -j"$jobs" --std=c++20 --language=c++ \
  --enable=warning,performance,portability --library=qt --library=googletest \
  --suppress=useInitializationList --inline-suppr --error-exitcode=1 \
  -I. "${folders[@]}") ||
  fail "cppcheck"
echo "  no finding"
echo "static-checks: OK: clang-tidy and cppcheck found nothing"
