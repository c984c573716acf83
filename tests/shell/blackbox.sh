#!/bin/sh
# The real program as a new user meets it on an X display, driven with
# xdotool: the full-screen question, the window, its picture, and the ways out.
#   blackbox.sh cancel|windowed_close|delete_yes|delete_no|full_screen PESTFALL CLOSE_WINDOW WORKDIR
set -u
MODE=$1
GAME=$2
CLOSER=$3
WORK=$4
. "$(dirname "$0")/../support/blackbox_common.sh"
start_game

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
    wait_picture "$WIN" shot.png
    if [ "$MODE" = delete_yes ]; then
        quit_game
    else
        if [ "$MODE" = delete_no ]; then
            press_in "$WIN" Delete
            QUIT=$(wait_window "$CONFIRM") || fail "the quit question did not appear"
            press_in "$QUIT" Escape  # No, as there is no Cancel
            i=0
            while [ -n "$(find_window "$CONFIRM")" ]; do
                [ $i -ge 1500 ] && fail "the quit question stayed open"
                sleep 0.1
                i=$((i + 1))
            done
            sleep 1
            kill -0 $PID 2>/dev/null || fail "the game ended on No"
            [ -n "$(find_window "$CAPTION")" ] || fail "the game window went away"
        fi
        "$CLOSER" "$WIN" || fail "could not ask the window to close"
        wait_exit
    fi
    ;;
full_screen)
    press_in "$BOX" Return  # the first button: Yes
    WIN=$(wait_window "$CAPTION") || fail "the game window did not appear"
    dismiss_notices
    screen=$(xdpyinfo 2>/dev/null | awk '/dimensions:/ {print $2; exit}')
    i=0
    until [ "$(geometry "$WIN" "Width")x$(geometry "$WIN" "Height")" = "$screen" ]; do
        [ $i -ge 300 ] && fail "window $(geometry "$WIN" "Width")x$(geometry "$WIN" "Height") on a $screen screen"
        sleep 0.5
        i=$((i + 1))
    done
    wait_picture "$WIN" shot.png
    quit_game
    ;;
*)
    fail "unknown mode $MODE"
    ;;
esac
echo "ok: $MODE"
