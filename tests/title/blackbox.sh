#!/bin/sh
# The real program as a new user meets the title, driven with xdotool on an
# X display: the four first-run notices, the logo, the prompt, the main menu,
# the mission page and into stage 1 (start), or out by the quit item (quit).
#   blackbox.sh start|quit PESTFALL RUN_FOLDER WORKDIR
set -u
MODE=$1
GAME=$2
RUN=$3
WORK=$4
CAPTION="Skitterbane [Ver 1.02a]"
CONFIRM="確認"

if [ -z "${DISPLAY:-}" ]; then
    echo "no X display: run under xvfb-run"
    exit 77
fi

. "$(dirname "$0")/../support/blackbox_common.sh"

# A fresh player's folder: the content, stage 1's files only (a load of any
# other stage would fail and end the program) and no saved files.
rm -rf "$WORK"
mkdir -p "$WORK/Data" || exit 1
for d in Bgm Icon Model Se Tex; do ln -s "$RUN/$d" "$WORK/$d" || exit 1; done
cp "$RUN/Data/Stage01.dat" "$RUN/Data/Enemy01.dat" "$WORK/Data/" || exit 1
cd "$WORK" || exit 1
"$GAME" >game.log 2>&1 &
PID=$!
trap 'kill -9 $PID 2>/dev/null' EXIT

# The title picture is a warm brown; the loading screens are black or grey.
shows_title() {
    import -window "$WIN" "$1" 2>/dev/null || return 1
    warm=$(convert "$1" -format "%[fx:mean.r - mean.b]" info: 2>/dev/null)
    awk -v w="$warm" 'BEGIN { exit !(w > 0.12) }'
}

# A click at a point of the 640 x 480 client area, after a pause over it so
# that the hover is seen first.
click_at() {
    xdotool mousemove --window "$WIN" "$1" "$2"
    sleep 0.4
    xdotool click 1
    sleep 0.4
}

BOX=$(wait_window "$CONFIRM") || fail "the full-screen question did not appear"
answer_full_screen_no "$BOX"
WIN=$(wait_window "$CAPTION") || fail "the game window did not appear"

# The title is set up during the splash: one notice for each missing file.
answered=0
i=0
while [ $answered -lt 4 ] && [ $i -lt 600 ]; do
    NOTE=$(find_window "$CONFIRM")
    if [ -n "$NOTE" ]; then
        press_in "$NOTE" Return
        answered=$((answered + 1))
        sleep 0.3
    else
        sleep 0.1
    fi
    kill -0 $PID 2>/dev/null || fail "the game ended during the notices"
    i=$((i + 1))
done
[ $answered -eq 4 ] || fail "$answered notices instead of 4"
for f in Clear Option Score Bindweave; do
    [ -s "Data/$f.dat" ] || fail "Data/$f.dat was not written"
done

i=0
until shows_title title.png; do
    [ $i -ge 60 ] && fail "the title did not appear"
    kill -0 $PID 2>/dev/null || fail "the game ended before the title"
    sleep 0.5
    i=$((i + 1))
done
sleep 2  # the veil lifts

click_at 320 240  # the logo
click_at 320 240  # the prompt
case "$MODE" in
start)
    click_at 320 288  # mission
    click_at 48 10    # the mission 1 tab
    click_at 440 192  # start
    i=0
    while shows_title shot.png; do
        [ $i -ge 20 ] && fail "still on the title after start"
        sleep 0.5
        i=$((i + 1))
    done
    sleep 8  # the fade-out, the loading screen and the stage's fade-in
    kill -0 $PID 2>/dev/null || fail "the game ended instead of showing stage 1"
    import -window "$WIN" stage.png || fail "no screenshot"
    shows_title stage.png && fail "back on the title"
    mean=$(convert stage.png -format "%[fx:mean]" info:)
    awk -v m="$mean" 'BEGIN { exit !(m > 0.02) }' || fail "the screen is blank (mean $mean)"
    press_in "$WIN" Delete
    QUIT=$(wait_window "$CONFIRM") || fail "the quit question did not appear"
    press_in "$QUIT" Return
    ;;
quit)
    click_at 320 352  # quit
    ;;
*)
    fail "unknown mode $MODE"
    ;;
esac

wait_exit
echo "ok: $MODE"
