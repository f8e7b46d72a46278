# Debian packages the programs need to build and run, those the tests and benchmarks add, and
# how to get them.
RUN_PACKAGES=(cmake g++ make pkg-config libsdl2-dev libpulse-dev libpng-dev console-data witalian
    libmp3lame-dev)
TEST_PACKAGES=("${RUN_PACKAGES[@]}" googletest libgtest-dev libbenchmark-dev xvfb xdotool x11-utils
    imagemagick time strace poppler-utils pulseaudio pulseaudio-utils clang libclang-rt-14-dev clang-tidy clang-format)
# The web edition: Emscripten (its optimiser runs on node with Debian's acorn), Python's
# http.server to serve the page; its tests also need Chromium and npm for playwright-core.
WEB_PACKAGES=("${RUN_PACKAGES[@]}" emscripten node-acorn python3)
WEB_TEST_PACKAGES=("${WEB_PACKAGES[@]}" chromium)
# node and npm from Debian, unless a node with its npm is installed already.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    WEB_PACKAGES+=(nodejs)
    WEB_TEST_PACKAGES+=(nodejs npm)
fi

ensure_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
    else
        echo "Missing packages. Install them with:" >&2
        echo "  sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
}
