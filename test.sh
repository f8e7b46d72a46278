#!/usr/bin/env bash
# Installs what is missing, then runs every stage of the checks, each in its own build folder
# (CMakePresets.json), and prints each stage's result at the end; exits non-zero when one
# failed. A failed stage never hides the ones after it.
#
#   ./test.sh                 every stage
#   ./test.sh STAGE...        only those (./test.sh --list names them)
#   SIGNAL_QUICK=1 ./test.sh  the stages up to the web edition's
#   SIGNAL_JOBS=N             build and test with N jobs (all processors by default)
set -uo pipefail
cd "$(dirname "$0")"
source ./scripts/packages.sh
jobs=${SIGNAL_JOBS:-$(nproc)}

stage_layers() { scripts/check-layers.sh; }

stage_format() { scripts/check-format.sh; }

stage_native() {
    cmake --preset dev >/dev/null &&
        cmake --build build -j "$jobs" &&
        (cd build && ctest --output-on-failure -j "$jobs")
}

stage_tidy() {
    cmake --preset dev >/dev/null && cmake --build build -j "$jobs" && scripts/tidy.sh build
}

stage_web() {
    ./backends/web/build.sh --tests && (cd build-web && ctest --output-on-failure -j 4 --timeout 300)
}

stage_release_package() {
    cmake --preset release-package >/dev/null &&
        cmake --build build-release -j "$jobs" &&
        cmake --build build-release --target check_install
}

# The tests that measure time (labels wallclock and window) run in the native stage; here they
# would only add their time.
stage_release_tests() {
    cmake --preset release >/dev/null &&
        cmake --build build-release -j "$jobs" &&
        (cd build-release && ctest --output-on-failure -j "$jobs" -LE 'wallclock|window')
}

stage_clang() { cmake --preset clang >/dev/null && cmake --build build-clang -j "$jobs"; }

# Time means little under the sanitizers: the tests that measure it are left out.
stage_sanitizers() {
    cmake --preset asan >/dev/null &&
        cmake --build build-asan -j "$jobs" &&
        (cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$jobs" \
            -LE 'wallclock|window')
}

stage_fuzz() {
    local fuzzers=(line_entry message_reader listing_count script_parser learner_record) f scratch failed=0
    cmake --preset fuzz >/dev/null &&
        cmake --build build-fuzz -j "$jobs" --target "${fuzzers[@]/#/fuzz_}" || return 1
    for f in "${fuzzers[@]}"; do
        scratch=$(mktemp -d)
        ./build-fuzz/tests/fuzz/fuzz_$f -max_total_time=7 -timeout=10 -print_final_stats=0 \
            "$scratch" "tests/fuzz/corpus/$f" >"$scratch.log" 2>&1 || failed=$((failed + 1))
        tail -n 2 "$scratch.log"
        rm -rf "$scratch" "$scratch.log"
    done
    echo "fuzz: $((${#fuzzers[@]} - failed)) passed, $failed failed"
    [ "$failed" -eq 0 ]
}

# name, packages, what it does
stages=(
    "layers|RUN|no include runs back up the layers"
    "format|TEST|clang-format's layout"
    "native|TEST|build, unit and end-to-end tests (ctest in build/)"
    "tidy|TEST|clang-tidy: the checks of .clang-tidy over the program's sources"
    "web|WEB_TEST|web edition: build and browser tests (build-web/)"
    "release-package|RUN|Release without GoogleTest or Google Benchmark, installed and checked"
    "release-tests|TEST|the same Release build with the tests (build-release/)"
    "clang|TEST|Clang build, build only (build-clang/)"
    "sanitizers|TEST|AddressSanitizer and UndefinedBehaviorSanitizer build and test (build-asan/)"
    "fuzz|TEST|a short bounded pass of every fuzz target (build-fuzz/)"
)
quick_stages=(layers format native tidy web)

if [ "${1:-}" = --list ]; then
    for entry in "${stages[@]}"; do
        IFS='|' read -r name _ what <<<"$entry"
        printf '  %-16s %s\n' "$name" "$what"
    done
    exit 0
fi

chosen=("$@")
if [ ${#chosen[@]} -eq 0 ]; then
    if [ "${SIGNAL_QUICK:-0}" = 1 ]; then
        chosen=("${quick_stages[@]}")
    else
        for entry in "${stages[@]}"; do chosen+=("${entry%%|*}"); done
    fi
fi

entry_of() {
    local candidate
    for candidate in "${stages[@]}"; do
        [ "${candidate%%|*}" = "$1" ] && echo "$candidate" && return 0
    done
    return 1
}
for name in "${chosen[@]}"; do
    if ! entry_of "$name" >/dev/null; then
        echo "test.sh: no stage \"$name\" (./test.sh --list names them)" >&2
        exit 2
    fi
done

results=()
failures=0
for name in "${chosen[@]}"; do
    IFS='|' read -r _ packages what <<<"$(entry_of "$name")"
    echo "== $name: $what"
    started=$SECONDS
    packages_var="${packages}_PACKAGES[@]"
    # Each stage runs in a shell of its own that stops at its first failing command.
    (set -e; ensure_packages "${!packages_var}"; "stage_${name//-/_}")
    rc=$?
    seconds=$((SECONDS - started))
    if [ "$rc" -eq 0 ]; then
        results+=("$(printf '  %-16s passed  %5d s' "$name" "$seconds")")
    else
        results+=("$(printf '  %-16s FAILED  %5d s  (./test.sh %s runs it alone)' \
            "$name" "$seconds" "$name")")
        failures=$((failures + 1))
    fi
done

echo "== summary"
printf '%s\n' "${results[@]}"
echo "stages: $((${#chosen[@]} - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
