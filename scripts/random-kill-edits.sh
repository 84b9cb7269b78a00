#!/usr/bin/env bash
# Kills an editor making random line commands at random moments, then starts
# the next one, which offers the edit journal; answered Yes, its list must be
# the list after the last command that returned (or after the one under way
# at the kill). Reports the changes recovered and lost. Not part of CI.
#   scripts/random-kill-edits.sh [RUNS] [LINES] [BUILD_DIR]
# The build needs -DDIZARUVI_BUILD_BENCH=ON (bench/dizaruvi_editkill).
set -euo pipefail
runs=${1:-60}
lines=${2:-1000}
build=${3:-build-bench}
probe=$build/bench/dizaruvi_editkill
[[ -x $probe ]] || { echo "build $probe first (-DDIZARUVI_BUILD_BENCH=ON)"; exit 2; }
here=$(cd "$(dirname "$0")/.." && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$here/examples" "$work/install"
mkdir -p "$work/state"
export TALLY_REGISTRY=$work/install/registry.ini XDG_STATE_HOME=$work/state
deck=$work/DECK.DAT
for ((i = 0; i < lines; i++)); do printf '* LINE %d\n' "$i"; done > "$deck"
cp "$deck" "$work/deck.ref"

declare -A outcome=()
commands=0 lost=0 boxes=0 others=0
for ((i = 1; i <= runs; i++)); do
  "$probe" edit "$deck" "$work/log" "$RANDOM" & pid=$!
  # From the start-up's end (the log's first line) to a few seconds of edits.
  while [[ ! -s $work/log ]] && kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
  sleep "$(awk "BEGIN { srand($RANDOM); printf \"%.3f\", rand() * 3 }")"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  read -r state done gone recovery other < <("$probe" recover "$deck" "$work/log" 2>"$work/why")
  [[ $state == all* ]] || echo "run $i: $state, $(grep "recovered state" "$work/why")"
  outcome[$state]=$(( ${outcome[$state]:-0} + 1 ))
  commands=$((commands + done)); lost=$((lost + gone))
  boxes=$((boxes + recovery)); others=$((others + other))
  cmp -s "$deck" "$work/deck.ref" || { echo "run $i: the deck was written"; exit 1; }
  rm -f "$work/log"
done

echo "runs (kills): $runs, commands completed before the kills: $commands"
for key in "${!outcome[@]}"; do echo "  recovered $key: ${outcome[$key]}"; done
echo "commands lost: $lost; recovery boxes: $boxes; other boxes: $others"
((lost == 0 && ${outcome[unknown]:-0} == 0 && ${outcome[lost]:-0} == 0))
