#!/usr/bin/env bash
# Builds the editor and starts it on a scratch copy of the sample install.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" --target DIZaRuvi linsze -j"$(nproc)"
BUILD_DIR="$top/build" exec "$top/scripts/run-sample.sh" "$@"
