# Helpers of the black-box runs: the real program started in a folder with
# its content, found and driven on the X display with xdotool.
# The caller sets GAME (the program), WORK (a folder to run it in), CAPTION
# and CONFIRM before sourcing this file.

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
# holds its own Data/ with the stage files; the files of the folder given as
# the first argument, if any, are copied over them. Sets PID.
start_game() {
    rm -rf "$WORK"
    mkdir -p "$WORK/Data" || exit 1
    # The game runs from a folder holding its content, as a user's does: the
    # generated tree next to the program (build/run), with a fresh Data/.
    RUN_DIR=$(dirname "$GAME")/../run
    for d in Model Tex Se Bgm Icon; do
        [ -d "$RUN_DIR/$d" ] && ln -s "$(cd "$RUN_DIR/$d" && pwd)" "$WORK/$d"
    done
    cp "$RUN_DIR"/Data/*.dat "$WORK/Data/" 2>/dev/null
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
