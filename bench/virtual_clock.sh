#!/usr/bin/env bash
# Virtual-clock speed: program seconds per wall second for a long me-to-you session, a
# message of ten phrases sent at speed 1, each phrase answered by keying and decoded.
# Runs it RUNS times (default 5) and prints each run and the median; with --wav, each run
# also writes the session's sound into a WAV file, as signalscript --wav does.
#   bench/virtual_clock.sh [BUILD_DIR] [RUNS] [--wav]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
wav=()
if [ "${3:-}" = --wav ]; then wav=(--wav "$work/session.wav"); fi
"$(dirname "$0")/long_session.sh" "$work" 1
ratios=()
for ((i = 0; i < runs; i++)); do
    start=$(date +%s.%N)
    out=$("$build/signalscript" --dir "$work" "${wav[@]}" "$work/session.txt")
    end=$(date +%s.%N)
    program=$(sed -n 's/^ended at //p' <<<"$out")
    [ -n "$program" ] || { echo "the session did not end: $out" >&2; exit 1; }
    wall=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
    ratio=$(awk -v p="$program" -v w="$wall" 'BEGIN { print p / w }')
    printf 'run %d: %.2f program s in %.4f wall s: %.0f program s per wall s\n' \
        "$i" "$program" "$wall" "$ratio"
    ratios+=("$ratio")
done
sorted=$(printf '%s\n' "${ratios[@]}" | sort -g)
printf 'median: %.0f program s per wall s (%.0f to %.0f)\n' \
    "$(sed -n "$(((runs + 1) / 2))p" <<<"$sorted")" "$(head -1 <<<"$sorted")" "$(tail -1 <<<"$sorted")"
