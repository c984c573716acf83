# Helpers of the black-box runs: the real program started in a folder with
# its content, found and driven on the X display with xdotool.
# The caller sets GAME (the program), WORK (a folder to run it in) and, if
# the content is not next to the program, RUN (the folder that holds it)
# before sourcing this file. Without an X display the run is skipped.

# The game window's caption, and that of its questions and notices.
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

# Starts the game in a fresh WORK folder that sees the generated content and
# holds its own Data/ with the stage files (only those DATA_FILES names, if
# set); the files of the folder given as the first argument, if any, are
# copied over them. Sets PID.
start_game() {
    rm -rf "$WORK"
    mkdir -p "$WORK/Data" || exit 1
    # The game runs from a folder holding its content, as a user's does: the
    # generated tree next to the program (build/run), with a fresh Data/.
    RUN_DIR=${RUN:-$(dirname "$GAME")/../run}
    for d in Model Tex Se Bgm Icon; do
        [ -d "$RUN_DIR/$d" ] && ln -s "$(cd "$RUN_DIR/$d" && pwd)" "$WORK/$d"
    done
    if [ -n "${DATA_FILES:-}" ]; then
        for f in $DATA_FILES; do cp "$RUN_DIR/Data/$f" "$WORK/Data/" || exit 1; done
    else
        cp "$RUN_DIR"/Data/*.dat "$WORK/Data/" 2>/dev/null
    fi
    if [ -n "${1:-}" ]; then cp "$1"/* "$WORK/Data/" || exit 1; fi
    cd "$WORK" || exit 1
    "$GAME" >game.log 2>&1 &
    PID=$!
    # A modal box does not take signals: end a left-over game for sure.
    trap 'kill -9 $PID 2>/dev/null' EXIT
}

# Waits until the window shows a picture (the splash fades in from black),
# up to 30 s; fails with the last mean brightness.
wait_picture() {  # window-id file
    i=0
    while [ $i -lt 60 ]; do
        import -window "$1" "$2" 2>/dev/null || fail "no screenshot"
        mean=$(convert "$2" -format "%[fx:mean]" info:)
        awk -v m="$mean" 'BEGIN { exit !(m > 0.02) }' && return 0
        kill -0 $PID 2>/dev/null || fail "the game ended"
        sleep 0.5
        i=$((i + 1))
    done
    fail "the window stays blank (mean $mean)"
}

# Answers the full-screen question No and waits for the game window. Sets WIN.
open_window() {
    BOX=$(wait_window "$CONFIRM") || fail "the full-screen question did not appear"
    answer_full_screen_no "$BOX"
    WIN=$(wait_window "$CAPTION") || fail "the game window did not appear"
}

# Delete and Yes on the quit question; the game must then end cleanly.
quit_game() {
    press_in "$WIN" Delete
    # The same caption as the first box, which is gone by now.
    QUIT=$(wait_window "$CONFIRM") || fail "the quit question did not appear"
    press_in "$QUIT" Return
    wait_exit
}

# A click at a point of the 640 x 480 client area, after a pause over it so
# that the hover is seen first.
click_at() {  # x y [button]
    xdotool mousemove --window "$WIN" "$1" "$2"
    sleep 0.4
    xdotool click "${3:-1}"
    sleep 0.4
}

# How much redder than blue a picture is on the whole.
warm() {  # file
    convert "$1" -format "%[fx:mean.r - mean.b]" info: 2>/dev/null
}

# The title picture is a warm brown; the loading screens are black or grey.
# A run may define its own test of the window.
shows_title() {  # file
    import -window "$WIN" "$1" 2>/dev/null || return 1
    awk -v w="$(warm "$1")" 'BEGIN { exit !(w > 0.12) }'
}

# Waits up to 30 s for the title, then for its veil to lift.
wait_title() {  # file
    i=0
    until shows_title "$1"; do
        [ $i -ge 60 ] && fail "the title did not appear"
        kill -0 $PID 2>/dev/null || fail "the game ended before the title"
        sleep 0.5
        i=$((i + 1))
    done
    sleep 2
}

# From the title's logo past its prompt, to the main menu.
title_to_menu() {
    click_at 320 240  # the logo
    click_at 320 240  # the prompt
}

# From the main menu: the mission page, mission 1's tab, start.
title_start_mission_1() {
    click_at 320 288  # mission
    click_at 48 10    # the mission 1 tab
    click_at 440 192  # start
}

# Waits up to 10 s for the title to give way after start.
wait_title_gone() {  # file
    i=0
    while shows_title "$1"; do
        [ $i -ge 20 ] && fail "still on the title after start"
        sleep 0.5
        i=$((i + 1))
    done
}
