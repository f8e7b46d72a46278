#!/usr/bin/env bash
# Installs what is missing, builds, and starts SIGNALHI (or SIGNALLO with "lo") in a window.
set -euo pipefail
cd "$(dirname "$0")"
edition=${1:-hi}
case "$edition" in hi | lo) ;; *) echo "usage: ./run.sh [hi|lo]" >&2; exit 2 ;; esac
source ./tools/packages.sh
ensure_packages "${RUN_PACKAGES[@]}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target "signal$edition" signalscript
exec "./build/signal$edition"
