#!/usr/bin/env bash
# Lists the include edges between the top-level folders of the program and fails on any edge
# that runs back up: each folder may include only itself and the folders below it.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each folder and what it may include besides itself, from the bottom up.
declare -A below=(
    [device]=""
    [backends/headless]="device"
    [trainer]="device"
    [picture]="device trainer"
    [keying]="device trainer picture"
    [messages]="device trainer"
    [morse]="device trainer picture keying messages"
    [shell]="device trainer picture keying messages morse"
    [backends/sdl]="device trainer picture keying messages morse shell"
    [backends/web]="device trainer picture keying messages morse shell"
    [runner]="device trainer picture keying messages morse shell backends/headless"
    [generators]="device trainer picture backends/headless runner"
)

layer_of() { # the layer a path in the tree belongs to
    case $1 in
        backends/*/*) echo "${1%/*}" ;;
        *) echo "${1%%/*}" ;;
    esac
}

declare -A edges=()
status=0
for file in $(git ls-files -- '*.h' '*.cpp'); do
    from=$(layer_of "$file")
    [ -n "${below[$from]+set}" ] || continue # tests and benchmarks may use every layer
    while read -r included; do
        to=$(layer_of "$included")
        [ "$to" = "$from" ] && continue
        [ -n "${below[$to]+set}" ] || continue # a generated header
        edges["$from -> $to"]=$((${edges["$from -> $to"]:-0} + 1))
        if [[ " ${below[$from]} " != *" $to "* ]]; then
            echo "runs back up: $file includes $included" >&2
            status=1
        fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done
for edge in "${!edges[@]}"; do
    printf '%-28s %4d\n' "$edge" "${edges[$edge]}"
done | sort
exit $status
