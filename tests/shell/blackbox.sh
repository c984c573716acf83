#!/bin/sh
# The real program as a new user meets it on an X display, driven with
# xdotool: the full-screen question, the window, its picture, and the ways out.
#   blackbox.sh cancel|windowed_close|delete_yes|delete_no|full_screen PESTFALL CLOSE_WINDOW WORKDIR
set -u
MODE=$1
GAME=$2
CLOSER=$3
WORK=$4
CAPTION="Skitterbane [Ver 1.02a]"
CONFIRM="確認"

if [ -z "${DISPLAY:-}" ]; then
    echo "no X display: run under xvfb-run"
    exit 77
fi

fail() {
    echo "FAIL: $*"
    echo "--- game output"
    cat "$WORK/game.log" 2>/dev/null
    exit 1
}

rm -rf "$WORK"
mkdir -p "$WORK/Data" || exit 1
# The game runs from a folder holding its content, as a user's does: the
# generated tree next to the program (build/run), with a fresh Data/.
RUN_DIR=$(dirname "$GAME")/../run
for d in Model Tex Se Bgm Icon; do
    [ -d "$RUN_DIR/$d" ] && ln -s "$(cd "$RUN_DIR/$d" && pwd)" "$WORK/$d"
done
cp "$RUN_DIR"/Data/*.dat "$WORK/Data/" 2>/dev/null
cd "$WORK" || exit 1
"$GAME" >game.log 2>&1 &
PID=$!
# A modal box does not take signals: end a left-over game for sure.
trap 'kill -9 $PID 2>/dev/null' EXIT

# SDL's message box is found in the window tree, not by xdotool's name search.
# Other tests may have windows of the same name open: take the one whose
# process is ours where the window says (the game window does).
find_window() {
    for id in $(xwininfo -root -tree | grep -F "\"$1\":" | awk '{print $1}'); do
        pid=$(xprop -id "$id" _NET_WM_PID 2>/dev/null | sed -n 's/^_NET_WM_PID(CARDINAL) = //p')
        if [ -z "$pid" ] || [ "$pid" = "$PID" ]; then
            echo "$id"
            return 0
        fi
    done
}

wait_window() {
    i=0
    while [ $i -lt 300 ]; do  # up to 30 s: a loaded machine starts GL slowly
        id=$(find_window "$1")
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        kill -0 $PID 2>/dev/null || return 1
        sleep 0.1
        i=$((i + 1))
    done
    return 1
}

# Waits for the game to end and checks its exit code; with "nowindow" also
# checks that the game window never appeared.
wait_exit() {
    i=0
    while kill -0 $PID 2>/dev/null; do
        [ "${1:-}" = nowindow ] && [ -n "$(find_window "$CAPTION")" ] && fail "the game window appeared"
        [ $i -ge 300 ] && fail "the game did not end"
        sleep 0.1
        i=$((i + 1))
    done
    wait $PID
    rc=$?
    trap - EXIT
    [ $rc -eq 0 ] || fail "exit code $rc"
}

# The title reports each missing progress, option, score or key file in a box
# of the same caption as the quit question and writes its defaults: answer
# them all before going on.
dismiss_notices() {
    quiet=0
    i=0
    while [ $quiet -lt 20 ] && [ $i -lt 200 ]; do
        id=$(find_window "$CONFIRM")
        if [ -n "$id" ]; then
            press_in "$id" Return
            quiet=0
            sleep 0.3
        else
            quiet=$((quiet + 1))
            sleep 0.1
        fi
        i=$((i + 1))
    done
}

geometry() {  # window-id field -> number
    xwininfo -id "$1" | awk -v f="$2" -F: '$1 ~ f {gsub(/ /, "", $2); print $2; exit}'
}

# Buttons sit in one row, left to right, equally wide and centred, so the
# middle one (No of Yes/No/Cancel) is under the box's centre line.
answer_full_screen_no() {
    w=$(geometry "$1" "Width")
    h=$(geometry "$1" "Height")
    xdotool mousemove --window "$1" $((w / 2)) $((h - 33)) click 1
}

press_in() {  # window-id key
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    xdotool key "$2"
}

BOX=$(wait_window "$CONFIRM") || fail "the full-screen question did not appear: $(xwininfo -root -tree 2>&1 | head -20)"

case "$MODE" in
cancel)
    press_in "$BOX" Escape
    wait_exit nowindow
    ;;
windowed_close | delete_yes | delete_no)
    answer_full_screen_no "$BOX"
    WIN=$(wait_window "$CAPTION") || fail "the game window did not appear"
    dismiss_notices
    [ "$(geometry "$WIN" "Width")" = 640 ] || fail "client width $(geometry "$WIN" "Width")"
    [ "$(geometry "$WIN" "Height")" = 480 ] || fail "client height $(geometry "$WIN" "Height")"
    # Centred on the 1024x768 screen: corner (192, 144), client 8 and 29 further in.
    if [ "$(xdpyinfo 2>/dev/null | awk '/dimensions:/ {print $2; exit}')" = 1024x768 ]; then
        [ "$(geometry "$WIN" "Absolute upper-left X")" = 200 ] || fail "client x $(geometry "$WIN" "Absolute upper-left X")"
        [ "$(geometry "$WIN" "Absolute upper-left Y")" = 173 ] || fail "client y $(geometry "$WIN" "Absolute upper-left Y")"
    fi
    sleep 1
    import -window "$WIN" shot.png || fail "no screenshot"
    mean=$(convert shot.png -format "%[fx:mean]" info:)
    awk -v m="$mean" 'BEGIN { exit !(m > 0.02) }' || fail "the window is blank (mean $mean)"
    if [ "$MODE" = windowed_close ]; then
        "$CLOSER" "$WIN" || fail "could not ask the window to close"
    elif [ "$MODE" = delete_no ]; then
        press_in "$WIN" Delete
        QUIT=$(wait_window "$CONFIRM") || fail "the quit question did not appear"
        press_in "$QUIT" Escape  # No, as there is no Cancel
        sleep 1
        kill -0 $PID 2>/dev/null || fail "the game ended on No"
        [ -n "$(find_window "$CONFIRM")" ] && fail "the quit question stayed open"
        [ -n "$(find_window "$CAPTION")" ] || fail "the game window went away"
        "$CLOSER" "$WIN" || fail "could not ask the window to close"
    else
        press_in "$WIN" Delete
        # The same caption as the first box, which is gone by now.
        QUIT=$(wait_window "$CONFIRM") || fail "the quit question did not appear"
        press_in "$QUIT" Return
    fi
    wait_exit
    ;;
full_screen)
    press_in "$BOX" Return  # the first button: Yes
    WIN=$(wait_window "$CAPTION") || fail "the game window did not appear"
    dismiss_notices
    screen=$(xdpyinfo 2>/dev/null | awk '/dimensions:/ {print $2; exit}')
    sleep 1
    [ "$(geometry "$WIN" "Width")x$(geometry "$WIN" "Height")" = "$screen" ] ||
        fail "window $(geometry "$WIN" "Width")x$(geometry "$WIN" "Height") on a $screen screen"
    import -window "$WIN" shot.png || fail "no screenshot"
    mean=$(convert shot.png -format "%[fx:mean]" info:)
    awk -v m="$mean" 'BEGIN { exit !(m > 0.02) }' || fail "the screen is blank (mean $mean)"
    press_in "$WIN" Delete
    QUIT=$(wait_window "$CONFIRM") || fail "the quit question did not appear"
    press_in "$QUIT" Return
    wait_exit
    ;;
*)
    fail "unknown mode $MODE"
    ;;
esac
echo "ok: $MODE"
