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

# LeakSanitizer's own tracer now and then crashes on a loaded machine after a test has
# passed: only a test whose output shows that gets one more run, and says so. Any other
# failure fails the run.
LSAN_TRACER_FAILURE='LeakSanitizer has encountered a fatal error|Tracer caught signal'

# Whether the named test's output in the last ctest run shows the tracer failing.
lsan_tracer_failed() {
  awk -v name="$1" -v failure="$LSAN_TRACER_FAILURE" '
    $1 ~ /^[0-9]+\/[0-9]+$/ && $2 == "Test:" { inside = ($3 == name); next }
    /^<end of output>$/ { inside = 0 }
    inside && $0 ~ failure { found = 1 }
    END { exit !found }' Testing/Temporary/LastTest.log
}

run_sanitized_suite() {
  local failed_list=Testing/Temporary/LastTestsFailed.log name rerun=() failed=()
  rm -f "$failed_list"
  # The sanitizers report at the end of a long output: a cut keeps both ends.
  if ctest --output-on-failure --test-output-truncation middle -j "$JOBS"; then
    return 0
  fi
  [ -f "$failed_list" ] || return 1
  while IFS=: read -r _ name; do
    if lsan_tracer_failed "$name"; then
      rerun+=("$name")
    else
      failed+=("$name")
    fi
  done <"$failed_list"
  if [ ${#failed[@]} -gt 0 ]; then
    echo "test.sh: failed: ${failed[*]}" >&2
    return 1
  fi
  [ ${#rerun[@]} -gt 0 ] || return 1
  for name in "${rerun[@]}"; do
    echo "test.sh: LeakSanitizer's tracer failed in $name; running it once more"
  done
  ctest --output-on-failure --test-output-truncation middle -R "^($(IFS='|'; echo "${rerun[*]}"))\$"
}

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
if [ "$MODE" = --tsan ]; then
  cd "$BUILD_DIR"
  ctest --output-on-failure -j "$JOBS" -R "^($(IFS='|'; echo "${THREAD_SUITES[*]}"))\$"
  exit 0
fi

# The suite runs beside a user whose settings name a collection, and fails when it changed them.
bash scripts/prepared-user.sh prepare "$BUILD_DIR"
# shellcheck disable=SC2046
export $(bash scripts/prepared-user.sh environment "$BUILD_DIR")
(
  cd "$BUILD_DIR"
  if [ "$MODE" = --sanitize ]; then
    run_sanitized_suite
  else
    ctest --output-on-failure -j "$JOBS"
  fi
)
bash scripts/prepared-user.sh verify "$BUILD_DIR"
