#!/usr/bin/env bash
# Builds Korvane and starts it (under a virtual display when there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR=${KRV_BUILD_DIR:-build}
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$BUILD_DIR/bin/korvane" "$@"
fi
exec xvfb-run -a "$BUILD_DIR/bin/korvane" "$@"
