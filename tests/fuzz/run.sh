#!/usr/bin/env bash
# Builds the fuzzers with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs one for the given number of seconds
# (default 600): `run.sh SECONDS [planfile|json]` (default planfile).
# Crashers land in tests/fuzz/regressions (plan files) or
# tests/fuzz/json-regressions (JSON); keep them there so the normal test
# suite replays them.
set -euo pipefail
cd "$(dirname "$0")/../.."
SECONDS_TO_RUN=${1:-600}
TARGET=${2:-planfile}
BUILD=build-fuzz
CC=clang CXX=clang++ cmake -S . -B $BUILD -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVARUNO_FUZZ=ON -DVARUNO_SANITIZE=ON -DVARUNO_TESTS=OFF -DVARUNO_BENCH=OFF >/dev/null
cmake --build $BUILD --target fuzz_$TARGET
case $TARGET in
  planfile) SEEDS=tests/fuzz/seeds; CRASHES=tests/fuzz/regressions ;;
  json) SEEDS=tests/fuzz/json-seeds; CRASHES=tests/fuzz/json-regressions ;;
  *) echo "unknown fuzz target $TARGET" >&2; exit 2 ;;
esac
CORPUS=tests/fuzz/corpus-$TARGET
mkdir -p $CORPUS
cp -n $SEEDS/* $CORPUS/ 2>/dev/null || true
$BUILD/tests/fuzz/fuzz_$TARGET -max_total_time="$SECONDS_TO_RUN" -timeout=10 -rss_limit_mb=2048 \
  -max_len=65536 -artifact_prefix=$CRASHES/ $CORPUS
