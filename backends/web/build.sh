#!/usr/bin/env bash
# Builds the web edition into build-web/site: a native tree of its own first, build-web-tools
# (the glyph table, the icons and signalscript are made there), then the page with Emscripten.
# With "--tests" it also installs the browser tests' npm packages from the lock file, and
# builds the page with the tests' hooks (and the tests); without, the page as a user gets it.
set -euo pipefail
cd "$(dirname "$0")/../.."
source ./scripts/packages.sh
hooks=OFF
if [ "${1:-}" = --tests ]; then
    hooks=ON
    ensure_packages "${WEB_TEST_PACKAGES[@]}"
    npm ci --prefix backends/web --no-audit --no-fund --loglevel=error
else
    ensure_packages "${WEB_PACKAGES[@]}"
fi
jobs=${SIGNAL_JOBS:-$(nproc)}
cmake --preset web-tools >/dev/null
cmake --build build-web-tools -j "$jobs" --target glyphs icons signalscript >/dev/null
export NODE_PATH=/usr/share/nodejs
emcmake cmake --preset web -DSIGNAL_WEB_TEST_HOOKS=$hooks >/dev/null
cmake --build build-web -j "$jobs"
