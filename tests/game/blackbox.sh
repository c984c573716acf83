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
title_start_mission_1
xdotool mousemove --window "$WIN" 320 240
sleep 10  # the fade-out, the loading screen and the stage's fade-in
kill -0 $PID 2>/dev/null || fail "the game ended instead of showing stage 1"

# The room: lit walls, floor and boxes, neither black nor the title.
shot stage.png
mean=$(convert stage.png -format "%[fx:mean]" info:)
spread=$(convert stage.png -format "%[fx:standard_deviation]" info:)
awk -v m="$mean" -v s="$spread" 'BEGIN { exit !(m > 0.08 && s > 0.05) }' ||
    fail "stage 1 is not shown (mean $mean, spread $spread)"
awk -v w="$(warm stage.png)" 'BEGIN { exit !(w < 0.12) }' || fail "still on the title"

sleep 1
shot still.png
xdotool windowfocus "$WIN" 2>/dev/null
xdotool keydown w
sleep 2
xdotool keyup w
shot walked.png
standing=$(difference stage.png still.png)
walking=$(difference stage.png walked.png)
awk -v a="$standing" -v b="$walking" 'BEGIN { exit !(b > 0.05 && b > 3 * a) }' ||
    fail "a held W did not walk (standing $standing, walking $walking)"

quit_game
echo "ok: stage 1 shown, walked, quit"
