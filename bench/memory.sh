#!/usr/bin/env bash
# Peak resident set. An hour of program time on the virtual clock (the ten-phrase message at
# speed 1 sent twice with every answer decoded, about 70 program minutes, in a few seconds);
# then SPAN seconds (default 120) of a transmission at speed 6 on the real clock, headless
# with signalscript --realtime and SIGNALHI in its window on Xvfb (VmHWM from /proc).
#   bench/memory.sh [BUILD_DIR] [SPAN]
set -euo pipefail
build=$(realpath "${1:-build}")
span=${2:-120}
work=$(mktemp -d)
xvfb=
cleanup() { [ -n "$xvfb" ] && kill "$xvfb"; rm -rf "$work"; }
trap cleanup EXIT

"$(dirname "$0")/long_session.sh" "$work" 2
out=$(/usr/bin/time -v -o "$work/time" "$build/signalscript" --dir "$work" "$work/session.txt")
echo "virtual clock, $(grep '^ended at' <<<"$out") program s: peak RSS" \
    "$(awk -F': ' '/Maximum resident/ { print $2 }' "$work/time") KiB"

printf 'ciao a tutti gli scout del reparto\r\n' >"$work/messaggi.1"
printf 'key Return\nuntil Termine trasmissioni\nkey 1\nuntil (s/n)?\nkey n\n'\
'until Pronto a trasmettere\nkey Space\nwait %s\n' "$span" >"$work/real.txt"
/usr/bin/time -v -o "$work/time" "$build/signalscript" --realtime --dir "$work" "$work/real.txt" \
    >/dev/null
echo "real clock headless, $span s sending: peak RSS" \
    "$(awk -F': ' '/Maximum resident/ { print $2 }' "$work/time") KiB"

command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "no Xvfb/xdotool"; exit 0; }
Xvfb :96 -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
(cd "$work" && DISPLAY=:96 SDL_AUDIODRIVER=dummy exec "$build/signalhi") &
pid=$!
DISPLAY=:96 xdotool search --sync --onlyvisible --name '^SIGNALHI$' >/dev/null
sleep 1
DISPLAY=:96 xdotool key space
sleep 1
DISPLAY=:96 xdotool key --delay 300 1 n space
sleep "$span"
echo "window on Xvfb, $span s sending: peak RSS $(awk '/VmHWM/ { print $2 }' "/proc/$pid/status") KiB"
kill "$pid"
wait "$pid" 2>/dev/null || true
