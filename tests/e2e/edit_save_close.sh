#!/usr/bin/env bash
# Starts the editor as the user tries it and the host starts it: through
# scripts/run-sample.sh, on a scratch copy of the sample install with the
# stand-in compiler in its SourceDir (the program, the deck's path and the
# two output names). Drives it with real keyboard and mouse input: choose a
# line, Edit > Edit Line, type a new equation, Apply, File > Save, answer the
# overwrite question; press Compile, answer Yes, and the success box must
# show and the compiler's outputs hold the edited equation; then Edit > Add
# Line and File > Exit, and while the close question is open, clicks on the
# window's Add and Close buttons, which must change nothing; answer Yes to
# save and Yes to overwrite. Then the deck and the master copy must hold
# exactly the expected bytes: the edited line and one added line. On the way
# the window must be a normal top-level window of a fixed size to the window
# manager, and the close question a box owned by it.
# Usage: edit_save_close.sh <DIZaRuvi executable> <stand-in linsze.exe>
# Runs inside an X server (xvfb-run). With E2E_WINE naming Wine, the
# program and the compiler are Windows programs, started through Wine.
set -euo pipefail
program=$1
compiler=$2
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
pid=""
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
sample="$work/sample"
deck="$sample/deck/LINSZEQN.DAT"
master="$sample/linesize/LINSZEQN.DAT"

fail() { echo "FAIL: $*" >&2; exit 1; }
hex() { printf '0x%x' "$1"; }
geometry() { xdotool getwindowgeometry --shell "$1"; }
shown_questions() { xdotool search --onlyvisible --name "DIZaRuvi Question" 2>/dev/null | wc -l; }

# The expected deck: line 8 (an equation line of item 10) rewritten.
expected="$work/expected.DAT"
new_line=$(printf '%-95s' "L0010E LENGTH*2")
original="$top/examples/deck/LINSZEQN.DAT"
awk -v line="$new_line" 'NR == 8 { print line; next } { print }' "$original" > "$expected"
[ "$(sed -n 8p "$original" | cut -c1-6)" = "L0010E" ] || fail "sample deck changed: line 8 is not L0010E"

wine=${E2E_WINE:-}
SCRATCH_DIR="$sample" DIZARUVI="$program" LINSZE="$compiler" WINE="$wine" "$top/scripts/run-sample.sh" &
pid=$!
window=$(xdotool search --sync --onlyvisible --name "QUARTZ Equation Editor" | head -n 1)
xdotool windowfocus --sync "$window"
sleep 0.5

# A normal window, so taskbars list it; not transient for another window; a
# fixed size.
xprop -id "$window" _NET_WM_WINDOW_TYPE | grep -q "_NET_WM_WINDOW_TYPE_NORMAL" ||
  fail "the window is not a normal window: $(xprop -id "$window" _NET_WM_WINDOW_TYPE)"
xprop -id "$window" WM_TRANSIENT_FOR | grep -q "not found" ||
  fail "the window is transient: $(xprop -id "$window" WM_TRANSIENT_FOR)"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
minimum=$(echo "$hints" | sed -n 's/.*minimum size: //p')
maximum=$(echo "$hints" | sed -n 's/.*maximum size: //p')
[ -n "$minimum" ] && [ "$minimum" = "$maximum" ] || fail "the window's size is not fixed: $hints"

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
# The File menu opens right under the menu bar: where the template's
# controls begin.
eval "$(geometry "$window")"
win_x=$X win_y=$Y win_w=$WIDTH win_h=$HEIGHT
menu_top=""
for id in $(xdotool search --onlyvisible --pid "$pid"); do
  [ "$id" = "$window" ] && continue
  eval "$(geometry "$id")"
  [ "$Y" -gt "$win_y" ] && menu_top=$((Y - win_y)) && break
done
[ -n "$menu_top" ] || fail "the File menu did not open"
key s                       # &Save...
sleep 0.5
# The overwrite question has its own window.
box=$(xdotool search --sync --onlyvisible --name "DIZaRuvi Warning" | head -n 1)
xdotool windowfocus --sync "$box"
key alt+y
sleep 0.5
xdotool windowfocus --sync "$window"
# The centre of a control from its place in dialog units.
click_control() {
  local x=$((win_x + $1 * win_w / 423)) y=$((win_y + menu_top + $2 * (win_h - menu_top) / 237))
  xdotool mousemove --sync "$x" "$y" click 1
  sleep 0.5
}

# Compile the saved master copy with the compiler run-sample.sh put in the
# sample's SourceDir.
[ -x "$sample/source/linsze.exe" ] || fail "run-sample.sh put no compiler into the sample's SourceDir"
click_control $((379 + 18)) $((33 + 7)) # Compile
box=$(xdotool search --sync --onlyvisible --name "^Question$" | head -n 1)
xdotool windowfocus --sync "$box"
key alt+y
box=$(xdotool search --sync --onlyvisible --name "^(Information|Error)$" | head -n 1)
title=$(xdotool getwindowname "$box")
[ "$title" = "Information" ] || fail "Compile showed an error box"
xdotool windowfocus --sync "$box"
key Return
# The window takes no input until the compile's pause ends; then it goes
# back to SourceDir (a Windows program's folder is Wine's own to keep).
[ -n "$wine" ] && sleep 3
[ -n "$wine" ] || for _ in $(seq 100); do
  [ "$(readlink "/proc/$pid/cwd")" = "$(cd "$sample/source" && pwd -P)" ] && break
  sleep 0.1
done
[ -n "$wine" ] || [ "$(readlink "/proc/$pid/cwd")" = "$(cd "$sample/source" && pwd -P)" ] ||
  fail "the editor did not go back to SourceDir after the compile"
[ ! -e "$sample/linesize/LINSZEQN.ERR" ] || fail "the compiler reported: $(cat "$sample/linesize/LINSZEQN.ERR")"
# A Windows compiler writes its text files with CR LF.
tr -d '\r' < "$sample/linesize/LINSZEQN.RPN" | grep -q '^L0010 LENGTH\*2 +VALVES\*8\*DIAM/12$' ||
  fail "LINSZEQN.RPN does not hold the edited equation"
tr -d '\r' < "$sample/linesize/LINSZEQN.CTX" | grep -q '^L0010 PUMP SUCTION LINE LENGTH' ||
  fail "LINSZEQN.CTX does not hold the descriptors"

xdotool windowfocus --sync "$window"
key alt+e
key a                       # &Add Line
key alt+f
key x                       # E&xit: the close question
box=$(xdotool search --sync --onlyvisible --name "DIZaRuvi Question" | head -n 1)
xprop -id "$box" WM_TRANSIENT_FOR | grep -qi "$(hex "$window")" ||
  fail "the close question is not owned by the window: $(xprop -id "$box" WM_TRANSIENT_FOR)"
click_control $((306 + 18)) $((32 + 7)) # Add
click_control $((379 + 18)) $((52 + 7)) # Close
[ "$(shown_questions)" -eq 1 ] || fail "a click on the window while its question was open opened another"
kill -0 "$pid" 2>/dev/null || fail "the window closed while its question was open"
xdotool windowfocus --sync "$box"
key alt+y                   # save the changes
box=$(xdotool search --sync --onlyvisible --name "DIZaRuvi Warning" | head -n 1)
xdotool windowfocus --sync "$box"
key alt+y                   # overwrite
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the editor did not close"
wait "$pid" || fail "the editor exited with $?"

printf '*\n' >> "$expected"  # the one added line
cmp "$deck" "$expected" || fail "the deck does not hold the edited line and the one added line"
cmp "$master" "$expected" || fail "the master copy differs from the deck"
echo "1 passed, 0 failed"
