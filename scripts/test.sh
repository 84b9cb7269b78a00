#!/usr/bin/env bash
# Builds everything and runs every test twice: in the normal build and in
# the AddressSanitizer + UndefinedBehaviorSanitizer build (the "default" and
# "asan" presets of CMakePresets.json).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
cd "$top"
export QT_QPA_PLATFORM=offscreen

run_suite() {
  local preset=$1
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$(nproc)"
  ctest --preset "$preset"
}

run_suite default
run_suite asan
