#!/bin/sh
# The real program on an X display, driven with xdotool: through the title
# into stage 1, which shows the room; a held W walks the player forward (the
# view changes far more than while standing); Delete and Yes end the program.
#   blackbox.sh PESTFALL RUN_FOLDER WORKDIR
set -u
GAME=$1
RUN=$2
WORK=$3
. "$(dirname "$0")/../support/blackbox_common.sh"

# Stage 1's files only: a load of any other stage would fail.
DATA_FILES="Stage01.dat Enemy01.dat"
start_game

shot() { import -window "$WIN" "$1" 2>/dev/null || fail "no screenshot $1"; }
# Root-mean-square difference of two shots, 0 .. 1.
difference() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\)).*/\1/'; }

open_window
dismiss_notices
wait_title title.png
title_to_menu
title_start_mission 1
xdotool mousemove --window "$WIN" 320 240
wait_play  # the fade-out, the loading screen and the stage's fade-in

# The room: lit walls, floor and boxes, neither black nor the title. The
# hand comes up at the start of play: the picture is taken once it has
# settled (two shots a second apart nearly alike).
shot stage.png
t0=$(date +%s)
while sleep 1; shot still.png; standing=$(difference stage.png still.png)
      awk -v a="$standing" 'BEGIN { exit !(a > 0.02) }'; do
    [ $(($(date +%s) - t0)) -gt 150 ] && fail "the picture does not settle (difference $standing)"
    cp still.png stage.png
done
mean=$(convert stage.png -format "%[fx:mean]" info:)
spread=$(convert stage.png -format "%[fx:standard_deviation]" info:)
awk -v m="$mean" -v s="$spread" 'BEGIN { exit !(m > 0.08 && s > 0.05) }' ||
    fail "stage 1 is not shown (mean $mean, spread $spread)"
awk -v w="$(warm stage.png)" 'BEGIN { exit !(w < 0.12) }' || fail "still on the title"

xdotool windowfocus "$WIN" 2>/dev/null
# W held until the player has gone some way, then let go till he stands.
x0=$S_X z0=$S_Z
xdotool keydown w
wait_until 300 "awk -v x=\"\$S_X\" -v z=\"\$S_Z\" 'BEGIN { exit !((x - $x0)^2 + (z - $z0)^2 > 10000) }'"
xdotool keyup w
last=""
until [ "$last" = "$S_X $S_Z" ]; do
    last="$S_X $S_Z"
    sleep 0.5
    peek
done
shot walked.png
walking=$(difference stage.png walked.png)
awk -v a="$standing" -v b="$walking" 'BEGIN { exit !(b > 0.05 && b > 3 * a) }' ||
    fail "a held W did not walk (standing $standing, walking $walking)"

quit_game
echo "ok: stage 1 shown, walked, quit"
