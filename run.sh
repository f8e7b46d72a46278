#!/usr/bin/env bash
# Installs what is missing, builds, and starts SIGNALHI (or SIGNALLO with "lo", the course
# with "corso") in a window. The programs keep their messages and records in the data folder below, never in the checkout. Without a
# display it plays a short scripted demonstration headless instead, into demo/. "web" builds
# the web page of both editions and serves it on 127.0.0.1, on PORT or the first free port
# from 8000.
set -euo pipefail
cd "$(dirname "$0")"
edition=${1:-hi}
case "$edition" in hi | lo | corso | web) ;; *) echo "usage: ./run.sh [hi|lo|corso|web]" >&2; exit 2 ;; esac
if [ "$edition" = web ]; then
    ./backends/web/build.sh
    exec python3 backends/web/serve.py build-web/site
fi
source ./scripts/packages.sh
ensure_packages "${RUN_PACKAGES[@]}"
cmake --preset run >/dev/null
cmake --build build-run -j "${SIGNAL_JOBS:-$(nproc)}" --target "signal$edition" signalscript

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    data="${XDG_DATA_HOME:-${HOME:?}/.local/share}/signal-trainer"
    mkdir -p "$data"
    echo "signal$edition keeps its messages (messaggi.1, messaggi.2, ...) in $data"
    program="$PWD/build-run/signal$edition"
    cd "$data"
    exec "$program"
fi

echo "No display here (no X or Wayland session), so signal$edition cannot open its window."
echo "Playing a short demonstration headless instead, with build-run/signalscript:"
script=demo.script
if [ "$edition" = corso ]; then
    echo "a new learner, lesson 1 sent and answered, the result and the progress drawn."
    script=demo-corso.script
else
    echo "the title page, the main menu, the scout signalling a phrase, the alphabet card."
fi
rm -rf demo
mkdir demo
printf 'sos\r\n' >demo/messaggi.1  # the message the demonstration sends
(cd demo && ../build-run/signalscript --edition "$edition" --wav demo.wav "../runner/$script" >demo.txt)
echo "Written into demo/:"
for file in demo/*.png; do
    echo "  $file"
done
echo "  demo/demo.wav  (the speaker's sound over the whole demonstration)"
echo "  demo/demo.txt  (the text screen at the end and the tones played)"
