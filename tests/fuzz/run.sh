#!/usr/bin/env bash
# Builds the plan file fuzzer with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for the given number of seconds
# (default 600). Crashers land in tests/fuzz/regressions; copy them there as
# regression files so the normal test suite replays them.
set -euo pipefail
cd "$(dirname "$0")/../.."
SECONDS_TO_RUN=${1:-600}
BUILD=build-fuzz
CC=clang CXX=clang++ cmake -S . -B $BUILD -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVARUNO_FUZZ=ON -DVARUNO_SANITIZE=ON -DVARUNO_TESTS=OFF -DVARUNO_BENCH=OFF >/dev/null
cmake --build $BUILD --target fuzz_planfile
CORPUS=tests/fuzz/corpus-work
mkdir -p $CORPUS
cp -n tests/fuzz/seeds/* $CORPUS/ 2>/dev/null || true
$BUILD/tests/fuzz/fuzz_planfile -max_total_time="$SECONDS_TO_RUN" -timeout=10 -rss_limit_mb=2048 \
  -max_len=65536 -artifact_prefix=tests/fuzz/regressions/ $CORPUS
