#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz/ and runs each for
# SECONDS (default 60), starting from its seed corpus. Prints per target
#   target=NAME runs=N crashes=C
# and, as its last line, fuzz_targets=T total_runs=R crashes=C. Inputs that crash, hang
# or run out of memory are kept in build-fuzz/findings/. Exits non-zero after a crash.
set -euo pipefail

SECONDS_PER_TARGET=${1:-60}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="$ROOT/build-fuzz"
cd "$ROOT"

bash scripts/setup.sh
# libFuzzer and clang's sanitizer runtimes are not pulled in without recommends.
missing=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

mkdir -p "$BUILD"
if ! { cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKRV_FUZZ=ON \
       && cmake --build "$BUILD" -j3; } >"$BUILD/build.log" 2>&1; then
  tail -n 30 "$BUILD/build.log" >&2
  exit 1
fi

export LSAN_OPTIONS="suppressions=$ROOT/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
targets=0 total_runs=0 total_crashes=0
for source in fuzz/fuzz_*.cpp; do
  name=$(basename "$source" .cpp)
  name=${name#fuzz_}
  corpus="$BUILD/corpus/$name"
  findings="$BUILD/findings/$name"
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings"
  log="$BUILD/findings/$name.log"
  # New inputs go to the first folder; the seeds in the source tree stay as they are.
  set +e
  "$BUILD/bin/fuzz_$name" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$ROOT/fuzz/corpus/$name" >"$log" 2>&1
  status=$?
  set -e
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  [ -n "$runs" ] || runs=$(grep -o '^#[0-9]*' "$log" | tail -n 1 | tr -d '#')
  runs=${runs:-0}
  crashes=$(find "$findings" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' \) | wc -l)
  [ "$status" -ne 0 ] && [ "$crashes" -eq 0 ] && crashes=1
  echo "target=$name runs=$runs crashes=$crashes"
  [ "$crashes" -gt 0 ] && echo "  see $log" >&2
  targets=$((targets + 1))
  total_runs=$((total_runs + runs))
  total_crashes=$((total_crashes + crashes))
done
echo "fuzz_targets=$targets total_runs=$total_runs crashes=$total_crashes"
[ "$total_crashes" -eq 0 ]
