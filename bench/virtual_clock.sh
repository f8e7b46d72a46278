#!/usr/bin/env bash
# Virtual-clock speed: program seconds per wall second for a long me-to-you session, a
# message of ten phrases sent at speed 1, each phrase answered by keying and decoded.
# Runs it RUNS times (default 5) and prints each run and the median.
#   bench/virtual_clock.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
phrases=("il campo e pronto" "ci vediamo al lago" "portate la tenda" "sos" "acqua e legna"
         "partenza alle 7" "fuoco spento" "tutti al ponte" "ritorno al campo" "fine")
: >"$work/messaggi.1"
for p in "${phrases[@]}"; do printf '%s\r\n' "$p" >>"$work/messaggi.1"; done
{
    printf 'key Return\nuntil Termine trasmissioni\n'
    printf 'key 3\nuntil Suono:\nkey Return\nkey Return\nuntil Velocita\nkey 1\nkey Return\n'
    printf 'key Return\nuntil Termine trasmissioni\n'
    printf 'key 1\nuntil (s/n)?\nkey s\nuntil Quale vuoi che trasmetta?\nkey 1\nkey Return\n'
    for _ in "${phrases[@]}"; do
        printf 'until Pronto a trasmettere\nkey Space\nuntil Fine messaggio within 3600\n'
        printf "key Space\nuntil Batti '.' oppure\nkey . - . . - - .\nkey Return\n"
        printf 'until Vuoi sapere cosa hai trasmesso?\nkey s\nuntil Batti un tasto per continuare\nkey Space\n'
    done
    printf 'until Fine trasmissione\nkey Space\nuntil Termine trasmissioni\nkey 5\n'
} >"$work/session.txt"
ratios=()
for ((i = 0; i < runs; i++)); do
    start=$(date +%s.%N)
    out=$("$build/signalscript" --dir "$work" "$work/session.txt")
    end=$(date +%s.%N)
    program=$(sed -n 's/^ended at //p' <<<"$out")
    [ -n "$program" ] || { echo "the session did not end: $out" >&2; exit 1; }
    wall=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
    ratio=$(awk -v p="$program" -v w="$wall" 'BEGIN { print p / w }')
    printf 'run %d: %.2f program s in %.4f wall s: %.0f program s per wall s\n' \
        "$i" "$program" "$wall" "$ratio"
    ratios+=("$ratio")
done
printf 'median: %.0f program s per wall s\n' \
    "$(printf '%s\n' "${ratios[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p")"
