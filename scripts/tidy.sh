#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the program's sources (not the tests,
# benchmarks or generated files), with the compile commands of a build configured with
# -DCMAKE_EXPORT_COMPILE_COMMANDS=ON and built (the glyph table is generated then), one
# clang-tidy per processor. Fails on any finding.
#
#   scripts/tidy.sh [BUILD_DIR]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
commands="$build/compile_commands.json"
if [ ! -f "$commands" ]; then
    echo "tidy: no $commands; configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON" >&2
    exit 2
fi
tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
if [ -z "$tidy" ]; then
    echo "tidy: clang-tidy is not installed" >&2
    exit 2
fi

layers=$(cmake -P cmake/Layers.cmake | cut -d: -f1 | paste -sd '|')
mapfile -t sources < <(grep -o '"file": "[^"]*"' "$commands" | cut -d'"' -f4 |
    grep -E "^$PWD/($layers)/" | sort -u)
if [ ${#sources[@]} -eq 0 ]; then
    echo "tidy: no sources of the program in $commands" >&2
    exit 2
fi

report=$(mktemp)
trap 'rm -f "$report"' EXIT
status=0
printf '%s\n' "${sources[@]}" |
    xargs -P "$(nproc)" -n 1 "$tidy" -p "$build" --quiet --header-filter=".*/($layers)/[^/]*\.h$" \
        >"$report" 2>&1 || status=$?
# clang-tidy counts the warnings it suppressed in system headers; only findings matter here.
grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' "$report" || true
findings=$(grep -c -E ': (warning|error): ' "$report" || true)
if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
    echo "tidy: $findings findings in ${#sources[@]} files" >&2
    exit 1
fi
echo "tidy: ${#sources[@]} files, no findings"
