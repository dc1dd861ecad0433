#!/usr/bin/env bash
# Builds Korvane with its tests and runs the whole suite offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR=${KRV_BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen
cd "$BUILD_DIR"
ctest --output-on-failure -j "${KRV_JOBS:-$(nproc)}"
