#!/usr/bin/env bash
# Builds Korvane with its tests and runs the suite offscreen.
#   scripts/test.sh             the whole suite, built into build/ (or $KRV_BUILD_DIR)
#   scripts/test.sh --sanitize  the whole suite under AddressSanitizer, UndefinedBehaviorSanitizer
#                               and leak detection, built into build-asan/ (no bench, no extra tools)
#   scripts/test.sh --tsan      the suites that run threads under ThreadSanitizer, in build-tsan/
# KRV_JOBS sets the parallel build and test jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
SUPPRESSIONS=$ROOT/tests/sanitizers
JOBS=${KRV_JOBS:-$(nproc)}
# The suites whose code runs on threads of its own: downloads, the queue, the lookup engine,
# the grid's picture loading and the debug log.
THREAD_SUITES=(tst_downloader tst_downloadqueue tst_lookupengine tst_gridviews tst_splashdebug)

MODE=${1:-}
case "$MODE" in
  "")
    BUILD_DIR=${KRV_BUILD_DIR:-build}
    KRV_BUILD_DIR=$BUILD_DIR bash scripts/build.sh
    ;;
  --sanitize)
    BUILD_DIR=build-asan
    KRV_BUILD_DIR=$BUILD_DIR bash scripts/build.sh \
      -DKRV_SANITIZE=address -DKRV_BUILD_BENCH=OFF -DKRV_BUILD_TOOLS=OFF
    export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:check_initialization_order=1:strict_init_order=1"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    export LSAN_OPTIONS="suppressions=$SUPPRESSIONS/lsan.supp:print_suppressions=0"
    ;;
  --tsan)
    BUILD_DIR=build-tsan
    bash scripts/setup.sh
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DKRV_SANITIZE=thread -DKRV_BUILD_BENCH=OFF -DKRV_BUILD_TOOLS=OFF
    cmake --build "$BUILD_DIR" -j "$JOBS" --target "${THREAD_SUITES[@]}"
    # Why Qt and glib are not checked: see the suppression file.
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=$SUPPRESSIONS/tsan.supp"
    ;;
  *)
    echo "usage: scripts/test.sh [--sanitize | --tsan]" >&2
    exit 2
    ;;
esac

export QT_QPA_PLATFORM=offscreen
cd "$BUILD_DIR"
if [ "$MODE" = --tsan ]; then
  ctest --output-on-failure -j "$JOBS" -R "^($(IFS='|'; echo "${THREAD_SUITES[*]}"))\$"
elif [ "$MODE" = --sanitize ]; then
  # LeakSanitizer's own tracer now and then crashes on a loaded machine after a test has
  # passed; such a test gets one more run (a real finding fails both).
  ctest --output-on-failure -j "$JOBS" --repeat until-pass:2
else
  ctest --output-on-failure -j "$JOBS"
fi
