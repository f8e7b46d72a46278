# Sourced by the bench scripts that measure with servers of their own: a scratch directory
# ($work), and an X server (Xvfb) and a PulseAudio server of the script's own, stopped with
# the script.
#   startXvfb :N                 an X server on display :N ($xvfb)
#   startPulse                   a server with a null sink "out" ($pulse); its socket, runtime
#                                directory and home lie in $work/pulse, never the desktop's
#   pulseEnvironment             the assignments that reach it, one a line ($sound too)
work=$(mktemp -d)
xvfb=
pulse=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb"
    [ -n "$pulse" ] && kill "$pulse" && wait "$pulse" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

startXvfb() {
    Xvfb "$1" -screen 0 1280x1024x24 >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
}

pulseEnvironment() {
    printf '%s\n' "PULSE_SERVER=unix:$work/pulse/native" "PULSE_RUNTIME_PATH=$work/pulse/run" \
        "HOME=$work/pulse/home" DBUS_SESSION_BUS_ADDRESS=disabled:
}

startPulse() {
    mkdir -p "$work/pulse/home" "$work/pulse/run"
    printf 'load-module module-native-protocol-unix auth-anonymous=1 socket=%s\n%s\n%s\n' \
        "$work/pulse/native" 'load-module module-null-sink sink_name=out rate=48000' \
        'set-default-sink out' >"$work/pulse/server.pa"
    mapfile -t sound < <(pulseEnvironment)
    env "${sound[@]}" pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
        -F "$work/pulse/server.pa" >"$work/pulse/log" 2>&1 &
    pulse=$!
    local i
    for ((i = 0; i < 100; i++)); do env "${sound[@]}" pactl info >/dev/null 2>&1 && break; sleep 0.1; done
}
