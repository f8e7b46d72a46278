#!/usr/bin/env bash
# Installs what is missing, builds, and starts SIGNALHI (or SIGNALLO with "lo") in a window.
# Without a display it plays a short scripted demonstration headless instead. "web" builds
# the web page of both editions and serves it on 127.0.0.1:8000.
set -euo pipefail
cd "$(dirname "$0")"
edition=${1:-hi}
case "$edition" in hi | lo | web) ;; *) echo "usage: ./run.sh [hi|lo|web]" >&2; exit 2 ;; esac
if [ "$edition" = web ]; then
    ./backends/web/build.sh
    echo "The trainer's page (SIGNALHI; SIGNALLO at ?edition=lo) is at:"
    echo "  http://127.0.0.1:8000/"
    echo "Ctrl+C stops the server."
    exec python3 -m http.server 8000 --bind 127.0.0.1 --directory build-web/site
fi
source ./scripts/packages.sh
ensure_packages "${RUN_PACKAGES[@]}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target "signal$edition" signalscript

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "./build/signal$edition"
fi

echo "No display here (no X or Wayland session), so signal$edition cannot open its window."
echo "Playing a short demonstration headless instead, with build/signalscript:"
echo "the title page, the main menu, the scout signalling a phrase, the alphabet card."
rm -rf demo
mkdir demo
printf 'sos\r\n' >demo/messaggi.1  # the message the demonstration sends
(cd demo && ../build/signalscript --edition "$edition" --wav demo.wav ../runner/demo.script >demo.txt)
echo "Written into demo/:"
for file in demo/*.png; do
    echo "  $file"
done
echo "  demo/demo.wav  (the speaker's sound over the whole demonstration)"
echo "  demo/demo.txt  (the text screen at the end and the tones played)"
