#!/bin/sh
# Stage 2 played through by the real program on an X display with real X
# input (xdotool), with mission 1 already cleared: the title's menus, round
# the shelves, up the plank to the desk, the book taken, back into the start
# corner, the result screen, and out. The run steers by feedback: it reads
# the game's own state (where the player stands and looks, the scene, the
# game state, the book) out of the running process with the peek helper, so
# the frame rate does not matter. Passes when the clear flag was raised to 2
# and the score file written.
#   blackbox_stage2.sh PESTFALL PEEK WORKDIR
set -u
GAME=$1
PEEK=$2
WORK=$3
. "$(dirname "$0")/../support/blackbox_common.sh"

# Where the globals the run reads live in the program file.
OFFSETS=$(nm "$GAME" | awk '$3 ~ /^(g_Scene|g_FadeFlg|g_TitleState|g_GameState|g_Player|g_Target|g_Option|g_Window)$/ {
    print $3 "=" $1 }')
[ "$(echo "$OFFSETS" | wc -l)" = 8 ] || { echo "the program's symbols are missing"; exit 77; }

PRESET="$WORK.preset"
rm -rf "$PRESET"
mkdir -p "$PRESET" || exit 1
printf '\001\000\000\000' >"$PRESET/Clear.dat"
start_game "$PRESET"
KEYS=""
trap 'for k in $KEYS; do xdotool keyup $k; done; kill -9 $PID 2>/dev/null' EXIT

# One line of the game's state, into S_* variables.
peek() {
    line=$("$PEEK" $PID $OFFSETS) || fail "the game's state cannot be read"
    set -- $line
    S_SCENE=$1 S_FADE=$2 S_TITLE=$3 S_GAME=$4 S_X=$5 S_Y=$6 S_Z=$7 S_YAW=$8 S_PITCH=$9
    shift 9
    S_EYE=$1 S_FALL=$2 S_BOOK=$3 S_BX=$4 S_BY=$5 S_BZ=$6 S_SENS=$7 S_CX=$8 S_CY=$9
}
where() { echo "player at $S_X $S_Y $S_Z, yaw $S_YAW, pitch $S_PITCH, game state $S_GAME, book $S_BOOK"; }

# Keys held down: pressed once when wanted, released when no longer.
hold() {  # wanted keys
    for k in $KEYS; do
        case " $* " in *" $k "*) ;; *) xdotool keyup $k ;; esac
    done
    for k in "$@"; do
        case " $KEYS " in *" $k "*) ;; *) xdotool keydown $k ;; esac
    done
    KEYS="$*"
}

# Clicks the point until the condition (a shell test of the state) holds.
click_until() {  # x y seconds condition
    t0=$(date +%s)
    while peek; ! eval "$4"; do
        [ $(($(date +%s) - t0)) -gt "$3" ] && fail "clicking at $1 $2: still not $4 ($(where))"
        click_at "$1" "$2"
    done
}
wait_until() {  # seconds condition
    t0=$(date +%s)
    while peek; ! eval "$2"; do
        [ $(($(date +%s) - t0)) -gt "$1" ] && fail "waited for $2 ($(where))"
        kill -0 $PID 2>/dev/null || fail "the game ended while waiting for $2"
        sleep 0.1
    done
}

# The game turns the view by the pointer's offset from the window centre
# over the sensitivity and puts the pointer back each frame. The pointer is
# set to an absolute offset, so a second setting before the game has read
# the first does not add up. Prints "forward", "near" or "turn".
AIM=""
aim() {  # yaw pitch [distance stop]
    AIM=$(awk -v yaw="$1" -v pitch="$2" -v d="${3:-1}" -v stop="${4:-0}" -v y="$S_YAW" -v p="$S_PITCH" \
              -v s="$S_SENS" -v cx="$S_CX" -v cy="$S_CY" 'BEGIN {
        if (s <= 0) s = 10
        e = yaw - y; while (e > 180) e -= 360; while (e < -180) e += 360
        f = pitch - p
        ey = e * 0.7; if (ey > 20) ey = 20; if (ey < -20) ey = -20
        ep = f * 0.7; if (ep > 20) ep = 20; if (ep < -20) ep = -20
        dx = int(ey * s + (ey < 0 ? -0.5 : 0.5)); dy = int(ep * s + (ep < 0 ? -0.5 : 0.5))
        state = d < stop ? "near" : (e < 35 && e > -35 ? "forward" : "turn")
        if (e < 1 && e > -1 && f < 1 && f > -1) state = state "-on"
        print state, cx + dx, cy + dy, (dx != 0 || dy != 0) }')
    set -- $AIM
    [ "$4" = 1 ] && xdotool mousemove "$2" "$3"
    AIM=$1
}

# Walks to (x, z), turning towards it on the way; done within the tolerance
# or as soon as the condition (if any) holds. Sidesteps and jumps when it
# makes no headway for a while.
walk_to() {  # name seconds x z tolerance [condition]
    t0=$(date +%s)
    best=1000000 stuck=0 side=0
    while :; do
        peek
        if [ -n "${6:-}" ] && eval "$6"; then break; fi
        [ "$S_GAME" = 1 ] || [ -n "${6:-}" ] || fail "$1: the game left play ($(where))"
        d=$(awk -v x="$3" -v z="$4" -v px="$S_X" -v pz="$S_Z" 'BEGIN {
            dx = x - px; dz = z - pz; printf "%.3f %.3f\n", sqrt(dx * dx + dz * dz), atan2(dx, dz) * 57.29578 }')
        dist=${d% *} yaw=${d#* }
        aim "$yaw" 0 "$dist" "$5"
        [ "$AIM" = near ] && break
        now=$(date +%s)
        [ $((now - t0)) -gt "$2" ] && fail "$1: not there in $2 s ($(where))"
        if awk -v d="$dist" -v b="$best" 'BEGIN { exit !(d < b - 1) }'; then
            best=$dist stuck=$now
        elif [ $((now - stuck)) -ge 3 ]; then
            echo "$1: no headway at $S_X $S_Z: a sidestep"
            side=$((now + 1)) stuck=$now best=$dist
        fi
        keys=""
        case $AIM in forward*) keys="w" ;; esac
        [ "$side" -gt "$now" ] && keys="$keys d space"
        hold $keys
    done
    hold
    echo "$1: at $S_X $S_Y $S_Z after $(($(date +%s) - t0)) s"
}

open_window
dismiss_notices

click_until 320 240 120 '[ "$S_SCENE" = 4 ]'  # the splash, till the title
wait_until 30 '[ "$S_FADE" = 0 ]'
click_until 320 240 60 '[ "$S_TITLE" = 1 ]'   # the logo
click_until 320 240 30 '[ "$S_TITLE" = 2 ]'   # the prompt
click_until 320 288 30 '[ "$S_TITLE" = 3 ]'   # missions
click_at 176 10                               # the mission 2 tab
click_until 440 192 30 '[ "$S_FADE" = 1 ] || [ "$S_SCENE" != 4 ]'  # start
xdotool mousemove 512 384
wait_until 120 '[ "$S_SCENE" = 7 ] && [ "$S_GAME" = 1 ]'
xdotool windowfocus "$WIN" 2>/dev/null
echo "in play: $(where)"

walk_to "out of the corner" 60 -215 -345 3
walk_to "along the south shelves" 90 -45 -340 3
walk_to "past the desk" 120 -45 55 3
walk_to "to the plank's foot" 60 0 55 3
walk_to "up the plank to the desk" 90 0 -163 2

# Looks at the book and presses the action key now and then till it flies.
t0=$(date +%s)
n=0
while peek; [ "$S_BOOK" = 0 ]; do
    [ $(($(date +%s) - t0)) -gt 60 ] && fail "the book was not taken ($(where), book at $S_BX $S_BY $S_BZ)"
    a=$(awk -v bx="$S_BX" -v by="$S_BY" -v bz="$S_BZ" -v px="$S_X" -v py="$S_Y" -v pz="$S_Z" -v e="$S_EYE" 'BEGIN {
        dx = bx - px; dz = bz - pz; d = sqrt(dx * dx + dz * dz); ey = py + e - 2
        printf "%.3f %.3f\n", atan2(dx, dz) * 57.29578, atan2(ey - by, d) * 57.29578 }')
    aim ${a% *} ${a#* }
    case $AIM in *-on) n=$((n + 1)); [ $((n % 3)) = 1 ] && { xdotool keydown e; sleep 0.1; xdotool keyup e; } ;; esac
    sleep 0.05
done
wait_until 20 '[ "$S_BOOK" = 31 ]'
echo "the book in hand: $(where)"

walk_to "down the plank" 90 0 50 3
walk_to "beside the plank" 60 -45 55 3
walk_to "past the desk again" 120 -45 -340 3
walk_to "along the shelves again" 90 -215 -345 3
# The stage is cleared the moment the player stands in the corner.
walk_to "into the start corner" 60 -243 -393 0 '[ "$S_GAME" != 1 ]'
echo "cleared: $(where)"

wait_until 60 '[ "$S_GAME" = 3 ]'  # the white veil, then the result
click_until 320 240 120 '[ "$S_GAME" = -2 ] || [ "$S_SCENE" != 7 ]'
wait_until 120 '[ "$S_SCENE" = 4 ] && [ "$S_FADE" = 0 ]'
[ "$(od -An -tu4 Data/Clear.dat | tr -d ' ')" = 2 ] || fail "the clear flag is $(od -An -tu4 Data/Clear.dat)"
[ "$(wc -c <Data/Score.dat)" -gt 0 ] || fail "no score file"
quit_game
echo "ok: stage 2 cleared through the real program"
