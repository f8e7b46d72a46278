#!/usr/bin/env bash
# Figures of the web edition in headless Chromium: RUNS runs (default 3) of SECONDS seconds
# (default 30) for each processor share, the load time and the tone starts, with medians and
# ranges; and the size of the page's files as they are and compressed. The browser plays its
# sound through a PulseAudio server of the script's own (a null sink), as on a desktop;
# without PulseAudio it is measured muted, and says so. Needs
# ./backends/web/build.sh --tests first.
set -euo pipefail
cd "$(dirname "$0")/.."
export SIGNAL_BENCH_RUNS=${1:-3}
export SIGNAL_BENCH_SECONDS=${2:-30}
export SIGNAL_SITE=${SIGNAL_SITE:-$PWD/build-web/site}
. bench/private_servers.sh

export SIGNAL_BENCH_AUDIO=0
if command -v pulseaudio >/dev/null && command -v pactl >/dev/null && command -v parec >/dev/null; then
    startPulse
    # The browser keeps its own home; only the way to the sound server changes.
    export $(pulseEnvironment | grep -v '^HOME=')
    export SIGNAL_BENCH_AUDIO=1 SIGNAL_PULSE_PID=$pulse
fi
node bench/web_figures.mjs

echo "files of the page (bytes; gzip -9 in brackets):"
total=0
packed=0
for file in "$SIGNAL_SITE"/*; do
    size=$(stat -c %s "$file")
    small=$(gzip -9c "$file" | wc -c)
    total=$((total + size))
    packed=$((packed + small))
    printf '  %-14s %8d (%d)\n' "$(basename "$file")" "$size" "$small"
done
printf '  %-14s %8d (%d)\n' all "$total" "$packed"
