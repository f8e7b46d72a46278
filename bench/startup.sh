#!/usr/bin/env bash
# Start-up to the title page on screen, in the real window on Xvfb: signal_startup runs the
# edition as the program does and stops at the first picture in the window that holds the
# title page. Prints, per run, the time from main to that picture and the wall time of the
# whole process (exec, start-up, and SDL's shutdown); then the medians. RUNS defaults to 7.
#   bench/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-7}
Xvfb :95 -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb' EXIT
sleep 1
median() { sort -g | sed -n "$(((runs + 1) / 2))p"; }
for edition in hi lo; do
    inside=()
    whole=()
    for ((i = 0; i < runs; i++)); do
        start=$(date +%s%N)
        line=$(DISPLAY=:95 SDL_AUDIODRIVER=dummy "$build/bench/signal_startup" "$edition")
        end=$(date +%s%N)
        inside+=("$(sed -n 's/.*title on screen \([0-9.]*\) ms.*/\1/p' <<<"$line")")
        whole+=("$(((end - start) / 1000000))")
    done
    echo "$edition: main to title ${inside[*]} ms -> median $(printf '%s\n' "${inside[@]}" | median) ms;" \
        "whole process ${whole[*]} ms -> median $(printf '%s\n' "${whole[@]}" | median) ms"
done
