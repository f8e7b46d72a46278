#!/usr/bin/env bash
# SIGNALHI beside Debian's Morse programs (cw, cwcp, xcwcp, aldo, qrq, ebook2cw), in one
# interleaved run on an X server (Xvfb) and a PulseAudio server of the script's own with a
# null sink: each program in turn, RUNS times over. For each: the processor share of the
# program (every thread, from the scheduler's nanoseconds) and of the sound server, and how
# often a second its threads went to sleep, waiting at its prompt or menu for SPAN seconds;
# for SIGNALHI and cw also while sending a phrase at about the same speed (SIGNALHI at speed 6,
# a dot of 2 clock ticks, 110 ms; cw at 11 WPM, a dot of 109 ms), with the rhythm as heard from
# the sink's monitor (each onset-to-onset span against whole ticks, or whole dots) and the
# first sound after the key or the text that starts it. cwcp and xcwcp send through the same
# library as cw. Then ebook2cw's render speed against signalcorso --wav and --mp3, for the same
# text at 20 WPM and 700 Hz. Needs the peers (apt-get install cw cwcp xcwcp aldo qrq ebook2cw),
# Xvfb, xdotool, pulseaudio, pactl, parec, script and python3; a missing peer is left out.
#   bench/peers.sh [BUILD_DIR] [RUNS] [SPAN]
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-3}
span=${3:-20}
here=$(realpath "$(dirname "$0")")
measure="$here/peers_measure.py"
. "$here/private_servers.sh"
for tool in Xvfb xdotool pulseaudio pactl parec script python3; do
    command -v "$tool" >/dev/null || { echo "needs $tool"; exit 1; }
done
summary() { sort -g | awk '{ v[NR] = $1 } END { m = int((NR + 1) / 2); printf "%s (%s to %s)", v[m], v[1], v[NR] }'; }

startXvfb :98
# The peers keep their settings in the server's scratch home too.
startPulse
export $(pulseEnvironment) DISPLAY=:98 TERM=xterm
sleep 1
printf 'ciao a tutti gli scout del reparto\r\n' >"$work/messaggi.1"
tick=$(awk 'BEGIN { print 65536 / 1193182 * 1000 }')
dot=$(awk 'BEGIN { print 1200 / 11 }')

# The newest process named $2 among $1 and its descendants (a program under script(1)).
named() {
    if [ "$(cat /proc/"$1"/comm 2>/dev/null)" = "$2" ]; then echo "$1"; return; fi
    local child
    for child in $(pgrep -P "$1" || true); do
        named "$child" "$2" && return
    done
    return 1
}
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

signalhi() { # $1: idle or send
    (cd "$work" && exec "$build/signalhi") &
    local pid=$!
    xdotool search --sync --onlyvisible --name '^SIGNALHI$' >/dev/null
    sleep 1
    xdotool key space
    sleep 3 # the stream played at start-up rests
    if [ "$1" = idle ]; then
        python3 "$measure" idle "$pid" "$pulse" "$span"
    else
        xdotool key --delay 300 1 n
        sleep 1
        python3 "$measure" send "$pid" "$pulse" "$span" "$tick" -- xdotool key space
    fi
    stop "$pid"
}

cw_() { # $1: idle or send
    mkfifo "$work/cw.in"
    cw -w 11 -s pulseaudio <"$work/cw.in" >/dev/null 2>&1 &
    local pid=$!
    exec 3>"$work/cw.in" # held open: cw waits for text
    sleep 2
    if [ "$1" = idle ]; then
        python3 "$measure" idle "$pid" "$pulse" "$span"
    else
        python3 "$measure" send "$pid" "$pulse" "$span" "$dot" -- \
            sh -c "printf 'paris paris paris paris\n' >'$work/cw.in'"
    fi
    exec 3>&-
    stop "$pid"
    rm -f "$work/cw.in"
}

# A terminal program at its menu, on a terminal of script(1)'s, its keyboard held open.
terminal() { # $1: the command, $2: its process name
    mkfifo "$work/keys"
    script -qfc "$1" /dev/null <"$work/keys" >/dev/null 2>&1 &
    local shell=$!
    exec 4>"$work/keys"
    sleep 3
    local pid
    if pid=$(named "$shell" "$2"); then
        python3 "$measure" idle "$pid" "$pulse" "$span"
    else
        echo "did not start"
    fi
    exec 4>&-
    [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
    stop "$shell"
    rm -f "$work/keys"
}

xcwcp_() {
    xcwcp -w 11 >/dev/null 2>&1 &
    local pid=$!
    sleep 3
    python3 "$measure" idle "$pid" "$pulse" "$span"
    stop "$pid"
}

results="$work/results"
: >"$results"
note() { # $1: label, then the command
    local label=$1
    shift
    local line
    line=$("$@" 2>/dev/null | tail -1)
    echo "$label: $line"
    echo "$label: $line" >>"$results"
}
for ((run = 0; run < runs; run++)); do
    note "SIGNALHI idle" signalhi idle
    command -v cw >/dev/null && note "cw idle" cw_ idle
    command -v cwcp >/dev/null && note "cwcp idle" terminal "cwcp -w 11" cwcp
    command -v xcwcp >/dev/null && note "xcwcp idle" xcwcp_
    command -v aldo >/dev/null && note "aldo idle" terminal aldo aldo
    command -v qrq >/dev/null && note "qrq idle" terminal qrq qrq
    note "SIGNALHI sending" signalhi send
    command -v cw >/dev/null && note "cw sending" cw_ send
done

# The same text rendered to sound files, a median of RUNS runs each.
for ((i = 0; i < 150; i++)); do printf 'ciao a tutti gli scout del reparto pronti per il campo estivo '; done \
    >"$work/text.txt"
"$build/signalcorso" --wav "$work/ours.wav" --wpm 20 --tone 700 "$work/text.txt" >/dev/null
seconds=$(awk -v b="$(stat -c %s "$work/ours.wav")" 'BEGIN { print (b - 44) / 88200 }')
render() { # the command; prints the wall seconds
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" -v s="$seconds" 'BEGIN { printf "%.1f\n", s / (b - a) }'
}
for what in wav mp3; do
    times=$(for ((i = 0; i < runs; i++)); do
        render "$build/signalcorso" --$what "$work/ours.$what" --wpm 20 --tone 700 "$work/text.txt"
    done)
    echo "signalcorso --$what: $(summary <<<"$times") x real time ($seconds s of sound)"
done
if command -v ebook2cw >/dev/null; then
    times=$(for ((i = 0; i < runs; i++)); do
        render ebook2cw -w 20 -f 700 -s 44100 -b 64 -o "$work/theirs" "$work/text.txt"
    done)
    echo "ebook2cw (MP3, 44.1 kHz, 64 kbit/s): $(summary <<<"$times") x real time"
fi

echo "medians over $runs runs (range), load average $(cut -d' ' -f1-3 /proc/loadavg):"
for label in $(cut -d: -f1 "$results" | sort -u | tr ' ' '_'); do
    name=${label//_/ }
    lines=$(grep "^$name: " "$results")
    out="$name:"
    for field in cpuPercent serverPercent wakeupsPerSecond worst firstSoundMs; do
        values=$(grep -o "$field [0-9.]*" <<<"$lines" | cut -d' ' -f2 || true)
        [ -n "$values" ] && out="$out $field $(summary <<<"$values")"
    done
    echo "  $out"
done
