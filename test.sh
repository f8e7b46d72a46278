#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs the whole test suite: the normal
# build, with clang-tidy over the program's sources; the web edition in headless Chromium; a
# Release build as a packager makes it (without the tests, then with them); a build with Clang;
# the same suite under AddressSanitizer and UndefinedBehaviorSanitizer; and a short bounded
# pass of every fuzz target over its seed corpus. Warnings are errors in every build.
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts/packages.sh
ensure_packages "${TEST_PACKAGES[@]}"
jobs=$(nproc)
checks=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
tests=(-DSIGNAL_TESTS=ON -DSIGNAL_BENCH=ON)

echo "== layers: no include runs back up"
scripts/check-layers.sh
echo "== format"
scripts/check-format.sh

echo "== build and test"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    "${checks[@]}" "${tests[@]}" >/dev/null
cmake --build build -j "$jobs"
echo "== clang-tidy: the checks of .clang-tidy over the program's sources"
scripts/tidy.sh build
(cd build && ctest --output-on-failure -j "$jobs")

echo "== web edition: build and browser tests"
./backends/web/build.sh --tests
(cd build-web && ctest --output-on-failure -j 4 --timeout 300)

if [ "${SIGNAL_QUICK:-0}" = 1 ]; then
    exit 0
fi

echo "== Release build without GoogleTest or Google Benchmark, installed and checked"
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release "${checks[@]}" \
    -DSIGNAL_TESTS=OFF -DSIGNAL_BENCH=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null
cmake --build build-release -j "$jobs"
cmake --build build-release --target check_install

echo "== the same Release build with the tests"
cmake -S . -B build-release "${tests[@]}" \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=OFF -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=OFF >/dev/null
cmake --build build-release -j "$jobs"
# The tests that measure time (labels wallclock and window) ran in the first build; here they
# would only add their time.
(cd build-release && ctest --output-on-failure -j "$jobs" -LE 'wallclock|window')

echo "== Clang build (build only)"
CXX=clang++ cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=Release "${checks[@]}" "${tests[@]}" \
    >/dev/null
cmake --build build-clang -j "$jobs"

echo "== sanitized build and test"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSIGNAL_SANITIZE=ON -DSIGNAL_WINDOW_TESTS=OFF \
    "${checks[@]}" -DSIGNAL_TESTS=ON >/dev/null
cmake --build build-asan -j "$jobs"
# Time means little under the sanitizers: the tests that measure it are left out.
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$jobs" \
    -LE 'wallclock|window')

echo "== fuzzing (short bounded pass)"
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSIGNAL_FUZZ=ON \
    "${checks[@]}" >/dev/null
fuzzers=(line_entry message_reader listing_count script_parser)
cmake --build build-fuzz -j "$jobs" --target "${fuzzers[@]/#/fuzz_}"
for f in "${fuzzers[@]}"; do
    scratch=$(mktemp -d)
    ./build-fuzz/tests/fuzz/fuzz_$f -max_total_time=7 -timeout=10 -print_final_stats=0 \
        "$scratch" "tests/fuzz/corpus/$f" 2>&1 | tail -n 2
    rm -rf "$scratch"
done
echo "fuzz: ${#fuzzers[@]} passed, 0 failed"
