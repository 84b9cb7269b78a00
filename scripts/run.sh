#!/usr/bin/env bash
# Builds the editor and starts it on a scratch copy of the sample install.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
cd "$top"
cmake --preset default >/dev/null
cmake --build --preset default --target DIZaRuvi linsze -j"$(nproc)"
BUILD_DIR="$top/build" exec "$top/scripts/run-sample.sh" "$@"
