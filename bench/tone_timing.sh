#!/usr/bin/env bash
# The speaker's tones through a real sound server: SIGNALHI (the window tests' probe running
# it) on Xvfb and on a PulseAudio server of the tool's own with a null sink, recorded with
# parec from the sink's monitor. 77 s of a phrase at speed 6 on the machine as it is, then
# 40 s at speed 9 (every tone queued behind the one before, one unbroken sound) with a busy
# process on every processor. Prints each run's summary: the tones, their first sound after
# their due time (ms), the holes inside them, and the program's processor share.
#   bench/tone_timing.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
tool=$build/bench/signal_tone_timing
probe=$build/tests/backends/sdl/sdl_probe
"$tool" "$probe" 77 6 | grep -v '^tone '
"$tool" "$probe" 40 9 "$(nproc)" | grep -v '^tone '
