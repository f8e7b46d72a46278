#!/usr/bin/env bash
# Lists the include edges between the layers of the program and fails on any include that
# does not run down the order of cmake/Layers.cmake: one of a layer above, a relative path, a
# header of the tree in angle brackets, a folder that is no layer. Fails too on a source of the
# program outside every layer, and when the layer table of docs/design.md names other folders
# or other edges than the list.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A below=() # each layer and the layers it may include besides itself
order=()
while IFS=: read -r folder allowed; do
    below[$folder]=$(echo $allowed)
    order+=("$folder")
done < <(cmake -P cmake/Layers.cmake)

mapfile -t top_folders < <(git ls-files | sed -n 's#^\([^/]*\)/.*#\1#p' | sort -u)
is_top_folder() { [[ " ${top_folders[*]} " == *" $1 "* ]]; }

status=0
fail() {
    echo "$1" >&2
    status=1
}

declare -A edges=()
check_file() { # file layer: the includes of one source of the program
    local file=$1 from=$2 kind included to
    while read -r kind included; do
        if [ "$kind" = angle ]; then
            is_top_folder "${included%%/*}" && fail "in angle brackets: $file includes <$included>"
            continue
        fi
        if [[ "/$included" == */./* || "/$included" == */../* ]]; then
            fail "relative path: $file includes \"$included\""
            continue
        fi
        to=$(dirname "$included")
        if [ -z "${below[$to]+set}" ]; then
            fail "not a layer: $file includes \"$included\""
            continue
        fi
        [ "$to" = "$from" ] && continue
        edges["$from -> $to"]=$((${edges["$from -> $to"]:-0} + 1))
        [[ " ${below[$from]} " == *" $to "* ]] || fail "runs back up: $file includes $included"
    done < <(sed -n -e 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/quote \1/p' \
        -e 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/angle \1/p' "$file")
}

for file in $(git ls-files -- '*.h' '*.cpp'); do
    case $file in tests/* | bench/*) continue ;; esac # they may use every layer
    from=$(dirname "$file")
    if [ -z "${below[$from]+set}" ]; then
        fail "not in a layer: $file"
        continue
    fi
    check_file "$file" "$from"
done

# The table of docs/design.md: a row per layer, bottom up, with what it may include.
documented=$(sed -n 's/^| `\([^`]*\)\/` |.*| \(.*\) |$/\1:\2/p' docs/design.md |
    while IFS=: read -r folder allowed; do
        [ -n "${below[$folder]+set}" ] || continue
        [ "$allowed" = nothing ] && allowed=
        echo "$folder: $(echo "$allowed" | sed 's#/`##g; s#[`,]##g' | xargs)"
    done)
listed=$(for folder in "${order[@]}"; do echo "$folder: ${below[$folder]}"; done)
if [ "$documented" != "$listed" ]; then
    fail "docs/design.md's layer table differs from cmake/Layers.cmake:"
    diff <(echo "$listed") <(echo "$documented") >&2 || true
fi

for edge in "${!edges[@]}"; do
    printf '%-36s %4d\n' "$edge" "${edges[$edge]}"
done | sort
exit $status
