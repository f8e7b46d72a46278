#!/usr/bin/env bash
# Figures of the web edition in headless Chromium: RUNS runs (default 3) of SECONDS seconds
# (default 30) for each processor share, the load time and the tone starts, and the size of
# the page's files as they are and compressed. Needs ./backends/web/build.sh --tests first.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
export SIGNAL_BENCH_SECONDS=${2:-30}
export SIGNAL_SITE=$PWD/build-web/site
for run in $(seq 1 "$runs"); do
    echo "run $run:"
    node bench/web_figures.mjs | sed 's/^/  /'
done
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
