#!/usr/bin/env bash
# Starts the editor on a scratch copy of the sample host install, the way the
# host starts it: the deck's path and the two output names. The stand-in
# compiler goes into the copy's SourceDir, so Compile works out of the box.
#   BUILD_DIR    the build the program and the compiler come from (build/)
#   SCRATCH_DIR  where the copy goes (scratch/sample/); emptied first
#   DIZARUVI     the program to start, when not the build's (an installed one)
#   LINSZE       the stand-in compiler, when not the build's
#   WINE         Wine, when the program is a Windows one: the paths it is
#                given are then Windows paths
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
scratch=${SCRATCH_DIR:-$top/scratch/sample}
program=${DIZARUVI:-$build/app/DIZaRuvi}

# Where the build writes the compiler follows its CMake target's output
# folder; look it up rather than name one folder that may move.
compiler=${LINSZE:-$(find "$build/tools" -name linsze.exe -type f -perm -u+x -print -quit 2>/dev/null || true)}

rm -rf "$scratch"
mkdir -p "$scratch"
cp -R "$top/examples/." "$scratch/"
if [ -n "$compiler" ] && [ -x "$compiler" ]; then
  cp "$compiler" "$scratch/source/linsze.exe"
else
  echo "run-sample: no stand-in compiler (${LINSZE:-none built in $build/tools}; build the linsze" \
    "target): Compile will report that it cannot start it" >&2
fi

wine=${WINE:-}
native_path() {
  if [ -n "$wine" ]; then winepath -w "$1" 2>/dev/null; else echo "$1"; fi
}
TALLY_REGISTRY=$(native_path "$scratch/registry.ini")
export TALLY_REGISTRY
exec $wine "$program" "$(native_path "$scratch/deck/LINSZEQN.DAT")" linszeqn.rpn linszeqn.ctx "$@"
