#!/usr/bin/env bash
# Starts the editor on a scratch copy of the sample host install, the way the
# host starts it: the deck's path and the two output names.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
scratch=${SCRATCH_DIR:-$top/scratch/sample}

rm -rf "$scratch"
mkdir -p "$scratch"
cp -R "$top/examples/." "$scratch/"
if [ -x "$build/tools/linsze/linsze.exe" ]; then
  cp "$build/tools/linsze/linsze.exe" "$scratch/source/linsze.exe"
fi

export TALLY_REGISTRY="$scratch/registry.ini"
exec "$build/app/DIZaRuvi" "$scratch/deck/LINSZEQN.DAT" linszeqn.rpn linszeqn.ctx "$@"
