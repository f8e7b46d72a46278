#!/bin/sh
# Writes the screenshots of this folder with the scripted runner:
#   docs/screenshots/make-screenshots.sh [path/to/signalscript]
set -e
runner=${1:-build/signalscript}
here=$(dirname "$0")

# The title page between two dashes, both arms down.
printf 'wait 0.64\nshot %s\n' "$here/signalhi-title.png" | "$runner" --edition hi

# Keying among scouts by day: a dot raises the left arm, a dash both.
"$runner" --edition hi <<SCRIPT
key Space
until Termine trasmissioni
key 2
wait 1
key .
wait 0.5
shot $here/signalhi-left-arm.png
wait 3
key -
wait 0.5
shot $here/signalhi-both-arms.png
SCRIPT

# The same by night: the lamp lights up.
"$runner" --edition hi <<SCRIPT
key Space
until Termine trasmissioni
key 3
until Suono
key Return
wait 0.3
key Return
wait 0.3
key Return
until diurna o notturna
key n
until Termine trasmissioni
key 2
wait 1
key .
wait 0.5
shot $here/signalhi-lamp.png
SCRIPT

# SIGNALLO: its title page during a dash, and a dot keyed among scouts.
"$runner" --edition lo <<SCRIPT
wait 0.3
shot $here/signallo-title.png
key Space
until Termine trasmissioni
key 2
wait 1
key .
wait 0.5
shot $here/signallo-left-arm.png
SCRIPT

# The main menu of each edition.
for edition in hi lo; do
    printf 'key Space\nuntil Termine trasmissioni\nshot %s\n' "$here/signal$edition-menu.png" |
        "$runner" --edition $edition
done
