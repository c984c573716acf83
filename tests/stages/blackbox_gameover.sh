#!/bin/sh
# The real program: stage 1 started from the title with vermin chasing from
# all sides, the player standing still until he dies; the game-over menu
# shows over the red veil, a click of the decide button on the retry item
# loads the stage again, and the vermin end that game too.
#   blackbox_gameover.sh PESTFALL SWARM_WRITER WORKDIR
set -u
GAME=$1
SWARM=$2
WORK=$3
. "$(dirname "$0")/../support/blackbox_common.sh"

EXTRA="$WORK.data"
rm -rf "$EXTRA"
mkdir -p "$EXTRA" || exit 1
# Thirty chasers in a ring around stage 1's start point.
"$SWARM" "$EXTRA/Enemy01.dat" -234 -244 || fail "no enemy file"
start_game "$EXTRA"

open_window
dismiss_notices

# Mean red, green and blue of the window, in thousandths.
colour() {
    import -window "$WIN" shot.png 2>/dev/null || return 1
    convert shot.png -format "%[fx:int(mean.r*1000)] %[fx:int(mean.g*1000)] %[fx:int(mean.b*1000)]" info:
}

# The title picture is a warm brown (this run's test for wait_title).
shows_title() {
    set -- $(colour)
    [ $(($1 - $3)) -gt 120 ] && [ $(($1 - $2)) -lt 150 ]
}

# The red veil at its full strength: red far above green and blue (the
# red flash of a bite and the brown title stay well below).
is_red() {
    set -- $(colour)
    [ $(($1 - $2)) -gt 400 ] && [ $(($1 - $3)) -gt 400 ]
}

# The black of the fade and the loading screen.
is_black() {
    set -- $(colour)
    [ $(($1 + $2 + $3)) -lt 30 ]
}

# Waits up to $1 seconds for the test $2 to hold.
wait_for() {
    i=0
    until $2; do
        kill -0 $PID 2>/dev/null || fail "the game ended"
        [ $i -ge "$1" ] && return 1
        sleep 0.5
        i=$((i + 1))
    done
}

wait_red() {  # seconds
    n=0
    i=0
    while [ $i -lt "$1" ]; do
        kill -0 $PID 2>/dev/null || fail "the game ended"
        if is_red; then n=$((n + 1)); else n=0; fi
        [ $n -ge 3 ] && return 0
        sleep 1
        i=$((i + 1))
    done
    return 1
}

not() { ! "$@"; }

wait_title shot.png
title_to_menu
title_start_mission 1

wait_until 900 '[ "$S_GAME" = 2 ]'  # the game-over menu
wait_red 300 || fail "no red veil over the game-over menu: $(colour)"
cp shot.png gameover1.png
# The game scene centred the cursor on the retry item; decide there with
# the use-right button, held as a hand holds it, until the game takes it.
xdotool mousemove --window "$WIN" 320 220
sleep 0.4
xdotool mousedown 3
wait_until 300 '[ "$S_GAME" != 2 ] || [ "$S_FADE" = 1 ]'
xdotool mouseup 3
# The fade-out and the loading screen, then the stage again without the veil.
wait_for 600 is_black || fail "no fade-out after the retry: $(colour)"
wait_play
wait_for 600 "not is_black" || fail "the stage did not come back: $(colour)"
is_red && fail "the veil is still up after the retry"
shows_title && fail "back on the title after the retry"
cp shot.png retry.png
# The same vermin end the new game.
wait_until 900 '[ "$S_GAME" = 2 ]'
wait_red 300 || fail "no red veil in the second game: $(colour)"
cp shot.png gameover2.png

quit_game
echo "ok: game over, retry, game over"
