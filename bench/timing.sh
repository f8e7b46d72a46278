#!/usr/bin/env bash
# Timing accuracy on the real clock: the phrase "sos ok" at speeds 1, 6 and 9, headless and
# (when Xvfb is installed) through the SDL window on a virtual X server. Prints each run's
# summary: waits, waits not ending on their due clock step, median and worst lateness.
#   bench/timing.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
tool=$build/bench/signal_timing
for speed in 1 6 9; do
    echo "headless: $("$tool" "$speed" "sos ok" | tail -n 1)"
done
if command -v Xvfb >/dev/null; then
    Xvfb :98 -screen 0 1280x1024x24 >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb' EXIT
    sleep 1
    for speed in 1 6 9; do
        echo "window:   $(DISPLAY=:98 SDL_AUDIODRIVER=dummy "$tool" --window "$speed" "sos ok" | tail -n 1)"
    done
fi
