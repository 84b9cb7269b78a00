#!/usr/bin/env bash
# Kills saves of a large deck and its master copy at random moments, then runs
# the recovery and checks both files: old and old, or new and new, byte for
# byte, and nothing of ours left behind. Not part of CI: it takes minutes.
#   scripts/random-kill.sh [RUNS] [SIZE_MB] [BUILD_DIR]
# The build needs -DDIZARUVI_BUILD_BENCH=ON (bench/dizaruvi_savekill).
set -euo pipefail
runs=${1:-70}
size=${2:-48}
build=${3:-build-bench}
probe=$build/bench/dizaruvi_savekill
[[ -x $probe ]] || { echo "build $probe first (-DDIZARUVI_BUILD_BENCH=ON)"; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/eqn" "$work/state" "$work/cache"
export XDG_STATE_HOME=$work/state XDG_CACHE_HOME=$work/cache
deck=$work/data/DECK.DAT
master=$work/eqn/LINSZEQN.DAT
head -c $((size << 20)) < <(base64 -w 95 /dev/urandom) > "$work/old.ref"
head -c $((size << 20)) < <(base64 -w 95 /dev/urandom) > "$work/new.ref"

# How long one save takes, to spread the kills over it.
cp "$work/old.ref" "$deck"; cp "$work/old.ref" "$master"
took=0
for ((i = 0; i < 3; i++)); do
  start=$(date +%s%N)
  "$probe" save "$deck" "$master" "$work/new.ref"
  took=$(( took + ($(date +%s%N) - start) / 3000 ))   # microseconds, the mean of three
done
echo "one save of two ${size} MB files: $((took / 1000)) ms"

declare -A outcome=()
kills=0 broken=0 leftovers_before=0 leftovers_after=0 told=0
for ((i = 1; i <= runs; i++)); do
  if ((i % 2)); then old=$work/old.ref; new=$work/new.ref; else old=$work/new.ref; new=$work/old.ref; fi
  cp "$old" "$deck"; cp "$old" "$master"
  # Half the kills anywhere in the save, half near its end, where the files
  # are replaced and the record lives for a few milliseconds only.
  delay=$(( RANDOM * 32768 + RANDOM ))
  if ((i % 4 < 2)); then delay=$(( delay % (took + took / 5 + 1) ))
  else delay=$(( took * 19 / 20 + delay % (took / 10 + 1) )); fi
  "$probe" save "$deck" "$master" "$new" & pid=$!
  sleep "$(awk "BEGIN { printf \"%.6f\", $delay / 1000000 }")"
  if kill -9 "$pid" 2>/dev/null; then kills=$((kills + 1)); fi
  wait "$pid" 2>/dev/null || true
  before=$(find "$work/data" "$work/eqn" "$work/state" "$work/cache" -type f \
             ! -name DECK.DAT ! -name LINSZEQN.DAT | wc -l)
  leftovers_before=$((leftovers_before + before))
  result=$("$probe" recover "$deck" "$master")
  [[ ${result%% *} != none ]] && told=$((told + 1))
  after=$(find "$work/data" "$work/eqn" "$work/state" "$work/cache" -type f \
            ! -name DECK.DAT ! -name LINSZEQN.DAT | wc -l)
  leftovers_after=$((leftovers_after + after))
  if cmp -s "$deck" "$old" && cmp -s "$master" "$old"; then state=old-old
  elif cmp -s "$deck" "$new" && cmp -s "$master" "$new"; then state=new-new
  else state=BROKEN; broken=$((broken + 1)); fi
  outcome[$state/${result%% *}]=$(( ${outcome[$state/${result%% *}]:-0} + 1 ))
done

echo "runs: $runs, killed mid-save: $kills"
for key in "${!outcome[@]}"; do echo "  files/recovery $key: ${outcome[$key]}"; done
echo "files of ours found after the kills: $leftovers_before; after the recovery: $leftovers_after"
echo "recoveries that told the user: $told"
echo "inconsistent or torn files: $broken"
((broken == 0 && leftovers_after == 0))
