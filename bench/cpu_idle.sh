#!/usr/bin/env bash
# Real-clock processor share while the trainer waits: at the main menu, and while a phrase
# is sent at speed 6 (the arms held still between the clock steps). Headless with
# `signalscript --realtime` (the whole run under /usr/bin/time), and SIGNALHI in its real
# window on Xvfb with keys from xdotool (the share over the measured span, from /proc): with
# SDL's silent dummy sound driver, and (where PulseAudio is installed) through a PulseAudio
# server of the script's own with a null sink, as a desktop plays it.
# In the window the share is counted from the scheduler's nanoseconds of every thread
# (/proc/PID/task/*/schedstat), with the sound server's own share beside it and how often a
# second the program's main thread went to sleep (its voluntary context switches).
# Each figure is the median of RUNS runs (default 3) of SPAN seconds (default 30), with the
# range over the runs.
#   bench/cpu_idle.sh [BUILD_DIR] [RUNS] [SPAN]
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-3}
span=${3:-30}
. "$(dirname "$0")/private_servers.sh"
printf 'ciao a tutti gli scout del reparto\r\n' >"$work/messaggi.1"
# Of one number a line: "median M (min to max)".
summary() { sort -g | awk '{ v[NR] = $1 } END { m = int((NR + 1) / 2); printf "median %s (%s to %s)", v[m], v[1], v[NR] }'; }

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
    echo "headless $what: $(summary <<<"$shares") % of one core"
done

command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "no Xvfb/xdotool"; exit 0; }
startXvfb :99
cpuNs() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d\n", s }'; }
sleepsOf() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/task/$1/status"; }
sound=(SDL_AUDIODRIVER=dummy)
settle=1
windowed() { # $1: xdotool keys after the title page, or nothing
    (cd "$work" && exec env DISPLAY=:99 "${sound[@]}" "$build/signalhi") &
    local pid=$!
    DISPLAY=:99 xdotool search --sync --onlyvisible --name '^SIGNALHI$' >/dev/null
    sleep 1
    DISPLAY=:99 xdotool key space
    sleep "$settle"
    if [ -n "$1" ]; then
        DISPLAY=:99 xdotool key --delay 300 $1
        sleep 1
    fi
    local before after serverBefore=0 serverAfter=0 sleepsBefore sleepsAfter
    before=$(cpuNs "$pid")
    sleepsBefore=$(sleepsOf "$pid")
    [ -n "$pulse" ] && serverBefore=$(cpuNs "$pulse")
    sleep "$span"
    after=$(cpuNs "$pid")
    sleepsAfter=$(sleepsOf "$pid")
    [ -n "$pulse" ] && serverAfter=$(cpuNs "$pulse")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    awk -v a="$before" -v b="$after" -v sa="$serverBefore" -v sb="$serverAfter" \
        -v wa="$sleepsBefore" -v wb="$sleepsAfter" -v s="$span" \
        'BEGIN { printf "%.3f %.3f %.1f\n", (b - a) / 1e9 / s * 100, (sb - sa) / 1e9 / s * 100, (wb - wa) / s }'
}
windowCases() { # $1: the label
    for what in menu sending; do
        keys=""
        [ "$what" = sending ] && keys="1 n space"
        results=$(for ((i = 0; i < runs; i++)); do windowed "$keys"; done)
        echo "$1 $what: program $(cut -d' ' -f1 <<<"$results" | summary) % of one core;" \
            "main thread asleep $(cut -d' ' -f3 <<<"$results" | summary) times a second"
        if [ -n "$pulse" ]; then
            echo "  sound server: $(cut -d' ' -f2 <<<"$results" | summary) % of one core"
        fi
    done
}
windowCases window

command -v pulseaudio >/dev/null && command -v pactl >/dev/null || { echo "no PulseAudio"; exit 0; }
startPulse
settle=3 # the stream plays from start-up until two seconds after it first ran
windowCases "window, PulseAudio"
