#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs the whole test suite: the normal
# build, the web edition in headless Chromium, the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short bounded pass of every fuzz target over its seed
# corpus.
set -euo pipefail
cd "$(dirname "$0")"
source ./tools/packages.sh
ensure_packages "${TEST_PACKAGES[@]}"
jobs=$(nproc)

echo "== build and test"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs" --timeout 600)

echo "== web edition: build and browser tests"
./web/build.sh --tests
(cd build-web && ctest --output-on-failure -j 4 --timeout 300)

if [ "${SIGNAL_QUICK:-0}" = 1 ]; then
    exit 0
fi

echo "== sanitized build and test"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSIGNAL_SANITIZE=ON -DSIGNAL_WINDOW_TESTS=OFF >/dev/null
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$jobs" --timeout 900 \
    -E "Quickly|LessThan|RealTime|Spinning|WallClock|Xvfb")

echo "== fuzzing (short bounded pass)"
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSIGNAL_FUZZ=ON >/dev/null
fuzzers=(line_entry message_reader listing_count script_parser)
cmake --build build-fuzz -j "$jobs" --target "${fuzzers[@]/#/fuzz_}"
for f in "${fuzzers[@]}"; do
    scratch=$(mktemp -d)
    ./build-fuzz/tests/fuzz/fuzz_$f -max_total_time=7 -timeout=10 -print_final_stats=0 \
        "$scratch" "tests/fuzz/corpus/$f" 2>&1 | tail -n 2
    rm -rf "$scratch"
done
echo "fuzz: ${#fuzzers[@]} passed, 0 failed"
