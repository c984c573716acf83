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
CAPTION="Skitterbane [Ver 1.02a]"
CONFIRM="確認"

if [ -z "${DISPLAY:-}" ]; then
    echo "no X display: run under xvfb-run"
    exit 77
fi
. "$(dirname "$0")/../support/blackbox_common.sh"

EXTRA="$WORK.data"
rm -rf "$EXTRA"
mkdir -p "$EXTRA" || exit 1
# Thirty chasers in a ring around stage 1's start point.
"$SWARM" "$EXTRA/Enemy01.dat" -234 -244 || fail "no enemy file"
start_game "$EXTRA"

BOX=$(wait_window "$CONFIRM") || fail "the full-screen question did not appear"
answer_full_screen_no "$BOX"
WIN=$(wait_window "$CAPTION") || fail "the game window did not appear"
dismiss_notices

click_at() {  # x y button, in the 640 x 480 client
    xdotool mousemove --window "$WIN" "$1" "$2"
    sleep 0.4
    xdotool click "$3"
    sleep 0.4
}

# Mean red, green and blue of the window, in thousandths.
colour() {
    import -window "$WIN" shot.png 2>/dev/null || return 1
    convert shot.png -format "%[fx:int(mean.r*1000)] %[fx:int(mean.g*1000)] %[fx:int(mean.b*1000)]" info:
}

# The title picture is a warm brown.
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

i=0
until shows_title; do
    [ $i -ge 60 ] && fail "the title did not appear"
    kill -0 $PID 2>/dev/null || fail "the game ended before the title"
    sleep 0.5
    i=$((i + 1))
done
sleep 2  # the veil lifts
# Past the logo and the prompt, to the mission page, mission 1, start.
click_at 320 240 1
click_at 320 240 1
click_at 320 288 1
click_at 48 10 1
click_at 440 192 1
i=0
while shows_title; do
    [ $i -ge 20 ] && fail "still on the title after start"
    sleep 0.5
    i=$((i + 1))
done

wait_red 200 || fail "no game over: $(colour)"
cp shot.png gameover1.png
# The game scene centred the cursor on the retry item; decide there with
# the use-right button, held as a hand holds it, over several frames.
sleep 1
xdotool mousemove --window "$WIN" 320 220
sleep 0.4
xdotool mousedown 3
sleep 1.5
xdotool mouseup 3
# The fade-out and the loading screen, then the stage again without the veil.
wait_for 120 is_black || fail "no fade-out after the retry: $(colour)"
wait_for 240 "not is_black" || fail "the stage did not come back: $(colour)"
sleep 1
is_red && fail "the veil is still up after the retry"
shows_title && fail "back on the title after the retry"
cp shot.png retry.png
# The same vermin end the new game.
wait_red 200 || fail "no game over in the second game: $(colour)"
cp shot.png gameover2.png

press_in "$WIN" Delete
QUIT=$(wait_window "$CONFIRM") || fail "the quit question did not appear"
press_in "$QUIT" Return
wait_exit
echo "ok: game over, retry, game over"
