#!/usr/bin/env bash
# Four editors saving at once into one master copy, two on one deck and two
# on another deck of the same install, with one of them killed at random
# every so often and started again. Then every logged save is checked: no
# save may replace content it never saw (two saves replacing the same
# content means one of them overwrote the other unannounced). Not part of
# CI: it takes minutes.
#   scripts/stress-shared-saves.sh [SECONDS] [BUILD_DIR]
# The build needs -DDIZARUVI_BUILD_BENCH=ON (bench/dizaruvi_sharedsave).
set -euo pipefail
seconds=${1:-180}
build=${2:-build-bench}
probe=$build/bench/dizaruvi_sharedsave
[[ -x $probe ]] || { echo "build $probe first (-DDIZARUVI_BUILD_BENCH=ON)"; exit 2; }

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/deck1" "$work/deck2" "$work/eqn" "$work/state" "$work/cache"
export XDG_STATE_HOME=$work/state XDG_CACHE_HOME=$work/cache
printf '* DECK ONE\r\n' > "$work/deck1/DECK1.DAT"
printf '* DECK TWO\r\n' > "$work/deck2/DECK2.DAT"
printf '* MASTER\r\n' > "$work/eqn/LINSZEQN.DAT"
log=$work/saves.log
: > "$log"

declare -A pids=() decks=([A]=deck1/DECK1.DAT [B]=deck1/DECK1.DAT [C]=deck2/DECK2.DAT [D]=deck2/DECK2.DAT)
start_editor() {
  "$probe" "$work/${decks[$1]}" "$work/eqn/LINSZEQN.DAT" "$1" "$log" &
  pids[$1]=$!
}
for name in A B C D; do start_editor "$name"; done

kills=0
end=$((SECONDS + seconds))
while ((SECONDS < end)); do
  sleep "0.$((RANDOM % 9 + 1))"
  name=$(printf 'A\nB\nC\nD\n' | shuf -n 1)
  kill -9 "${pids[$name]}" 2>/dev/null && kills=$((kills + 1))
  wait "${pids[$name]}" 2>/dev/null || true
  start_editor "$name"
done
for name in A B C D; do kill -9 "${pids[$name]}" 2>/dev/null || true; done
wait 2>/dev/null || true

saves=$(grep -c '^saved ' "$log" || true)
failed=$(grep -c '^failed ' "$log" || true)
# A content replaced by two saves: the later one overwrote the earlier
# unannounced. Checked for the master copy (every save writes it) and for
# each deck.
lost_master=$(awk '$1 == "saved" { n[$5]++ } END { c = 0; for (h in n) if (n[h] > 1) c += n[h] - 1; print c }' "$log")
lost_deck=$(awk '$1 == "saved" { d = ($3 == "A" || $3 == "B") ? 1 : 2; n[d " " $4]++ }
                 END { c = 0; for (k in n) if (n[k] > 1) c += n[k] - 1; print c }' "$log")
echo "$seconds s, four editors on two decks of one master copy, $kills kills"
echo "saves logged: $saves, saves failed: $failed"
echo "saves that replaced content they never saw: master copy $lost_master, decks $lost_deck"
[[ $lost_master == 0 && $lost_deck == 0 ]]
