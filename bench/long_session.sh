#!/usr/bin/env bash
# Writes a long me-to-you session into DIR: messaggi.1 with ten phrases, and session.txt that
# sets speed 1, sends the message REPEAT times (default 1), answering every phrase by keying
# and having it decoded, and ends the program.
#   bench/long_session.sh DIR [REPEAT]
set -euo pipefail
dir=$1
repeat=${2:-1}
phrases=("il campo e pronto" "ci vediamo al lago" "portate la tenda" "sos" "acqua e legna"
         "partenza alle 7" "fuoco spento" "tutti al ponte" "ritorno al campo" "fine")
: >"$dir/messaggi.1"
for p in "${phrases[@]}"; do printf '%s\r\n' "$p" >>"$dir/messaggi.1"; done
{
    printf 'key Return\nuntil Termine trasmissioni\n'
    printf 'key 3\nuntil Suono:\nkey Return\nkey Return\nuntil Velocita\nkey 1\nkey Return\n'
    printf 'key Return\nuntil Termine trasmissioni\n'
    for ((r = 0; r < repeat; r++)); do
        printf 'key 1\nuntil (s/n)?\nkey s\nuntil Quale vuoi che trasmetta?\nkey 1\nkey Return\n'
        for _ in "${phrases[@]}"; do
            printf 'until Pronto a trasmettere\nkey Space\nuntil Fine messaggio within 3600\n'
            printf "key Space\nuntil Batti '.' oppure\nkey . - . . - - .\nkey Return\n"
            printf 'until Vuoi sapere cosa hai trasmesso?\nkey s\n'
            printf 'until Batti un tasto per continuare\nkey Space\n'
        done
        printf 'until Fine trasmissione\nkey Space\nuntil Termine trasmissioni\n'
    done
    printf 'key 5\n'
} >"$dir/session.txt"
