#!/bin/sh
# Stage 2 played through by the real program on an X display with real X
# input, with mission 1 already cleared: the title's menus, round the
# shelves, up the plank to the desk, the book taken, back into the start
# corner, the result screen, and out. The run steers by feedback: the steer
# helper reads the game's own state (where the player stands and looks, the
# scene, the game state, the book) out of the running process and turns and
# walks from where the player really is, so the frame rate does not matter.
# Passes when the clear flag was raised to 2 and the score file written.
#   blackbox_stage2.sh PESTFALL STEER WORKDIR
set -u
GAME=$1
STEER=$2
WORK=$3
. "$(dirname "$0")/../support/blackbox_common.sh"

PRESET="$WORK.preset"
rm -rf "$PRESET"
mkdir -p "$PRESET" || exit 1
printf '\001\000\000\000' >"$PRESET/Clear.dat"
start_game "$PRESET"

# Walks to (x, z), turning towards it on the way; the helper sidesteps when
# it makes no headway and says where it stands if it cannot get there.
walk_to() {  # name seconds x z tolerance [leave]
    "$STEER" walk $PID "$@" || fail "$1 ($(peek; where))"
}

open_window
dismiss_notices
wait_title title.png
title_to_menu
title_start_mission 2
xdotool mousemove 512 384
wait_play
xdotool windowfocus "$WIN" 2>/dev/null
peek
echo "in play: $(where)"

walk_to "out of the corner" 300 -215 -345 3
walk_to "along the south shelves" 450 -45 -340 3
walk_to "past the desk" 600 -45 55 3
walk_to "to the plank's foot" 300 0 55 3

# A vermin keeps the desk: its blow can throw the player off the plank or
# the stand, over the desk or onto it. Then, as a player would, the run goes
# back round to the plank's foot (or steps down onto the stand) and tries
# again.
landed() { awk -v f="$S_FALL" 'BEGIN { exit !(f == 0) }'; }
# Where a throw left the player, once he has landed: on the stand, on the
# desk, on the plank, or on the floor behind the desk or on either side.
thrown_to() {
    wait_until 60 landed
    ZONE=$(awk -v x="$S_X" -v y="$S_Y" -v z="$S_Z" 'BEGIN {
        if (y > 40 && z > -170 && z < -125 && x > -32 && x < 32) print "stand"
        else if (y > 50) print "desk"
        else if (x > -20 && x < 20 && z > -128 && z < 60) print "plank"
        else if (z < -190) print "behind"
        else if (x < 0) print "left"
        else print "right" }')
    echo "thrown off: $ZONE ($(where))"
}
back_to_the_plank() {
    thrown_to
    case $ZONE in
    desk) walk_to "off the desk onto the stand" 300 0 -160 3 ;;
    behind) walk_to "from behind the desk" 300 -45 -215 3; walk_to "beside the desk" 600 -45 55 3 ;;
    left) walk_to "beside the desk" 600 -45 55 3 ;;
    right) walk_to "the desk's other side" 600 45 55 3 ;;
    esac
    case $ZONE in
    behind|left|right) walk_to "to the plank's foot" 300 0 55 3 ;;
    esac
}

# Up onto the stand, the book looked at and the action key pressed until
# it flies, a vermin in reach struck first.
taken=0
for attempt in 1 2 3 4 5; do
    "$STEER" walk $PID "up the plank to the desk" 450 0 -166 1.5 climb
    rc=$?
    if [ $rc = 0 ]; then
        peek
        "$STEER" look $PID 300 "$S_BX" "$S_BY" "$S_BZ" e
        rc=$?
        [ $rc = 0 ] && { taken=1; break; }
    fi
    [ $rc = 3 ] || fail "the book was not taken ($(peek; where))"
    back_to_the_plank
done
[ $taken = 1 ] || fail "thrown off the stand $attempt times ($(peek; where))"
wait_until 100 '[ "$S_BOOK" = 31 ]'
echo "the book in hand: $(where)"

# Down the plank; the vermin that come when the book is taken may throw the
# player again, and the way back then starts from where he lands.
down=0
for attempt in 1 2 3 4 5; do
    "$STEER" walk $PID "down the plank" 450 0 50 3 climb
    rc=$?
    [ $rc = 0 ] && { walk_to "beside the plank" 300 -45 55 3; down=1; break; }
    [ $rc = 3 ] || fail "down the plank ($(peek; where))"
    thrown_to
    case $ZONE in
    desk) walk_to "off the desk onto the stand" 300 0 -160 3 ;;
    behind) walk_to "from behind the desk" 300 -45 -215 3; down=1; break ;;
    left) down=1; break ;;
    right) walk_to "the desk's other side" 600 45 55 3; walk_to "beside the plank" 300 -45 55 3; down=1; break ;;
    esac
done
[ $down = 1 ] || fail "thrown back onto the stand $attempt times ($(peek; where))"
walk_to "past the desk again" 600 -45 -340 3
walk_to "along the shelves again" 450 -215 -345 3
# The stage is cleared the moment the player stands in the corner.
walk_to "into the start corner" 300 -243 -393 0 leave
peek
echo "cleared: $(where)"

wait_until 300 '[ "$S_GAME" = 3 ]'  # the white veil, then the result
click_until 320 240 600 '[ "$S_GAME" = -2 ] || [ "$S_SCENE" != 7 ]'
wait_until 600 '[ "$S_SCENE" = 4 ] && [ "$S_FADE" = 0 ]'
[ "$(od -An -tu4 Data/Clear.dat | tr -d ' ')" = 2 ] || fail "the clear flag is $(od -An -tu4 Data/Clear.dat)"
[ "$(wc -c <Data/Score.dat)" -gt 0 ] || fail "no score file"
quit_game
echo "ok: stage 2 cleared through the real program"
