#!/usr/bin/env bash
# Installs what is missing, then configures and builds Korvane into build/ (or $KRV_BUILD_DIR):
# every target, or only those $KRV_BUILD_TARGETS names (separated by spaces).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${KRV_BUILD_DIR:-build}
JOBS=${KRV_JOBS:-$(nproc)}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${KRV_BUILD_TYPE:-Release} "$@"
cmake --build "$BUILD_DIR" -j "$JOBS" ${KRV_BUILD_TARGETS:+--target $KRV_BUILD_TARGETS}
