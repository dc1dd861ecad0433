#!/usr/bin/env bash
# Builds Korvane and starts it (under a virtual display when there is no display). Only the
# program and what it reads beside it are built; scripts/test.sh builds the rest.
set -euo pipefail
cd "$(dirname "$0")/.."
KRV_BUILD_TARGETS=korvane bash scripts/build.sh
BUILD_DIR=${KRV_BUILD_DIR:-build}
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$BUILD_DIR/bin/korvane" "$@"
fi
exec xvfb-run -a "$BUILD_DIR/bin/korvane" "$@"
