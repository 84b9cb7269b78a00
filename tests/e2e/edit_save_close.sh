#!/usr/bin/env bash
# Starts the editor as the host does (the program, the deck's path and the
# two output names) on a scratch sample install, and drives it with real
# keyboard input: choose a line, Edit > Edit Line, type a new equation,
# Apply, File > Save, answer the overwrite question, File > Exit. Then the
# deck and the master copy must hold exactly the expected bytes.
# Usage: edit_save_close.sh <DIZaRuvi executable> <examples folder>
# Runs inside an X server (xvfb-run).
set -euo pipefail
program=$1
examples=$2
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
cp -R "$examples/." "$work/"
deck="$work/deck/LINSZEQN.DAT"
master="$work/linesize/LINSZEQN.DAT"
export TALLY_REGISTRY="$work/registry.ini"

fail() { echo "FAIL: $*" >&2; exit 1; }

# The expected deck: line 8 (an equation line of item 10) rewritten.
expected="$work/expected.DAT"
new_line=$(printf '%-95s' "L0010E LENGTH*2")
awk -v line="$new_line" 'NR == 8 { print line; next } { print }' "$deck" > "$expected"
[ "$(sed -n 8p "$deck" | cut -c1-6)" = "L0010E" ] || fail "sample deck changed: line 8 is not L0010E"

"$program" "$deck" linszeqn.rpn linszeqn.ctx &
pid=$!
window=$(xdotool search --sync --onlyvisible --name "QUARTZ Equation Editor" | head -n 1)
xdotool windowfocus --sync "$window"
sleep 0.5

key() { xdotool key --clearmodifiers --delay 60 "$@"; sleep 0.3; }

# The focus starts on Compile; Compile, Close, Help, Reload, then the list.
key Tab Tab Tab Tab
# Home selects line 1; seven times Down reaches line 8.
key Home Down Down Down Down Down Down Down
key alt+e
key e                       # &Edit Line
# Backwards from the list: Reload, Help, Close, Compile, the equation field.
key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
key ctrl+a
xdotool type --delay 60 "LENGTH*2"
key shift+Tab               # Apply
key space
key alt+f
key s                       # &Save...
sleep 0.5
# The overwrite question has its own window.
box=$(xdotool search --sync --onlyvisible --name "DIZaRuvi Warning" | head -n 1)
xdotool windowfocus --sync "$box"
key alt+y
sleep 0.5
xdotool windowfocus --sync "$window"
key alt+f
key x                       # E&xit
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the editor did not close"
wait "$pid" || fail "the editor exited with $?"

cmp "$deck" "$expected" || fail "the deck does not hold the edited line"
cmp "$master" "$expected" || fail "the master copy differs from the deck"
echo "1 passed, 0 failed"
