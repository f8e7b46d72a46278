#!/usr/bin/env bash
# Real-clock processor share while the trainer waits: at the main menu, and while a phrase
# is sent at speed 6 (the arms held still between the clock steps). Headless with
# `signalscript --realtime` (the whole run under /usr/bin/time), and SIGNALHI in its real
# window on Xvfb with keys from xdotool (the share over the measured span, from /proc).
# Each figure is the median of RUNS runs (default 3) of SPAN seconds (default 30).
#   bench/cpu_idle.sh [BUILD_DIR] [RUNS] [SPAN]
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-3}
span=${3:-30}
work=$(mktemp -d)
xvfb=
cleanup() { [ -n "$xvfb" ] && kill "$xvfb"; rm -rf "$work"; }
trap cleanup EXIT
printf 'ciao a tutti gli scout del reparto\r\n' >"$work/messaggi.1"
median() { sort -g | sed -n "$(((runs + 1) / 2))p"; }

headless() { # $1: what to do after the main menu, with \n escapes
    { printf 'key Return\nuntil Termine trasmissioni\n'; printf "$1"; printf 'wait %s\n' "$span"; } \
        >"$work/session.txt"
    /usr/bin/time -f '%U %S %e' -o "$work/time" \
        "$build/signalscript" --realtime --dir "$work" "$work/session.txt" >/dev/null
    awk '{ printf "%.3f\n", ($1 + $2) / $3 * 100 }' "$work/time"
}
sending='key 1\nuntil (s/n)?\nkey n\nuntil Pronto a trasmettere\nkey Space\nuntil Velocita\n'
for what in menu sending; do
    keys=""
    [ "$what" = sending ] && keys=$sending
    shares=$(for ((i = 0; i < runs; i++)); do headless "$keys"; done)
    echo "headless $what: $(tr '\n' ' ' <<<"$shares")-> median $(median <<<"$shares") % of one core"
done

command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "no Xvfb/xdotool"; exit 0; }
Xvfb :99 -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
ticks=$(getconf CLK_TCK)
cpuTicks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
windowed() { # $1: xdotool keys after the title page, or nothing
    (cd "$work" && DISPLAY=:99 SDL_AUDIODRIVER=dummy exec "$build/signalhi") &
    local pid=$!
    DISPLAY=:99 xdotool search --sync --onlyvisible --name '^SIGNALHI$' >/dev/null
    sleep 1
    DISPLAY=:99 xdotool key space
    sleep 1
    if [ -n "$1" ]; then
        DISPLAY=:99 xdotool key --delay 300 $1
        sleep 1
    fi
    local before after
    before=$(cpuTicks "$pid")
    sleep "$span"
    after=$(cpuTicks "$pid")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    awk -v a="$before" -v b="$after" -v t="$ticks" -v s="$span" \
        'BEGIN { printf "%.3f\n", (b - a) / t / s * 100 }'
}
for what in menu sending; do
    keys=""
    [ "$what" = sending ] && keys="1 n space"
    shares=$(for ((i = 0; i < runs; i++)); do windowed "$keys"; done)
    echo "window $what: $(tr '\n' ' ' <<<"$shares")-> median $(median <<<"$shares") % of one core"
done
