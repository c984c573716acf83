# Helpers of the black-box runs: the real program started in a folder with
# its content, found and driven on the X display with xdotool.
# The caller sets GAME (the program), WORK (a folder to run it in) and, if
# the content is not next to the program, RUN (the folder that holds it)
# before sourcing this file. Without an X display the run is skipped.
#
# Every step waits for its effect, on the game's state (read out of the
# running process with the steer helper) or on the screen, before the next;
# the limits are there only to end a run that is stuck, so they are set for a
# machine many times slower than a quiet one.

# The game window's caption, and that of its questions and notices.
CAPTION="Skitterbane [Ver 1.02a]"
CONFIRM="確認"

if [ -z "${DISPLAY:-}" ]; then
    echo "no X display: run under xvfb-run"
    exit 77
fi

# The helper that reads the game's state and steers it, built next to the tests.
STEER=${STEER:-$(dirname "$GAME")/../tests/pf_steer}
[ -x "$STEER" ] || { echo "no steer helper at $STEER"; exit 77; }
# Where the globals it reads live in the program file.
PF_STEER_SYMBOLS=$(nm "$GAME" 2>/dev/null | awk '$3 ~ /^(g_Scene|g_FadeFlg|g_TitleState|g_GameState|g_Player|g_Target|g_Option|g_Window|g_PlayTime|g_TitleChoice|g_Enemy)$/ {
    print $3 "=" $1 }')
[ "$(echo "$PF_STEER_SYMBOLS" | wc -l)" = 11 ] || { echo "the program's symbols are missing"; exit 77; }
export PF_STEER_SYMBOLS

fail() {
    echo "FAIL: $*"
    echo "--- game output"
    cat "$WORK/game.log" 2>/dev/null
    exit 1
}

# SDL's message box is found in the window tree, not by xdotool's name search.
# The tree lists a window from its creation, before it is mapped, and a key
# or click sent to it then is lost: only a viewable one counts.
# Other tests may have windows of the same name open: take the one whose
# process is ours where the window says (the game window does).
find_window() {
    for id in $(xwininfo -root -tree | grep -F "\"$1\":" | awk '{print $1}'); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
        pid=$(xprop -id "$id" _NET_WM_PID 2>/dev/null | sed -n 's/^_NET_WM_PID(CARDINAL) = //p')
        if [ -z "$pid" ] || [ "$pid" = "$PID" ]; then
            echo "$id"
            return 0
        fi
    done
}

wait_window() {
    i=0
    while [ $i -lt 1500 ]; do  # up to 150 s: a loaded machine starts GL slowly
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
        [ $i -ge 1500 ] && fail "the game did not end"
        sleep 0.1
        i=$((i + 1))
    done
    wait $PID
    rc=$?
    trap - EXIT
    [ $rc -eq 0 ] || fail "exit code $rc"
}

# One line of the game's state, into S_* variables.
peek() {
    line=$("$STEER" peek $PID) || fail "the game's state cannot be read"
    set -- $line
    S_SCENE=$1 S_FADE=$2 S_TITLE=$3 S_GAME=$4 S_X=$5 S_Y=$6 S_Z=$7 S_YAW=$8 S_PITCH=$9
    shift 9
    S_EYE=$1 S_FALL=$2 S_BOOK=$3 S_BX=$4 S_BY=$5 S_BZ=$6 S_SENS=$7 S_CX=$8 S_CY=$9
    shift 9
    S_CHOICE=$1
}
where() { echo "scene $S_SCENE, fade $S_FADE, title state $S_TITLE, game state $S_GAME, player at $S_X $S_Y $S_Z, yaw $S_YAW, pitch $S_PITCH, book $S_BOOK"; }

# Waits until the condition (a shell test of the state) holds.
wait_until() {  # seconds condition
    t0=$(date +%s)
    while peek; ! eval "$2"; do
        [ $(($(date +%s) - t0)) -gt "$1" ] && fail "waited $1 s for $2 ($(where))"
        kill -0 $PID 2>/dev/null || fail "the game ended while waiting for $2"
        sleep 0.1
    done
}

# The title reports each missing progress, option, score or key file in a box
# of the same caption as the quit question and writes its defaults, all
# during the splash: answers them until the title is up. Prints the count.
dismiss_notices() {
    n=0
    t0=$(date +%s)
    while :; do
        id=$(find_window "$CONFIRM")
        if [ -n "$id" ]; then
            press_in "$id" Return
            # The next look is for the next box: wait for this one to go,
            # pressing again now and then in case a press went astray.
            i=0
            while [ "$(find_window "$CONFIRM")" = "$id" ]; do
                [ $(($(date +%s) - t0)) -gt 300 ] && fail "a notice stays open after $((i / 100 + 1)) presses of Return"
                i=$((i + 1))
                [ $((i % 100)) = 0 ] && press_in "$id" Return
                sleep 0.1
            done
            n=$((n + 1))
            continue
        fi
        peek
        [ "$S_SCENE" != 0 ] && [ "$S_SCENE" != 1 ] && break
        [ $(($(date +%s) - t0)) -gt 300 ] && fail "the splash did not end ($(where))"
        kill -0 $PID 2>/dev/null || fail "the game ended during the notices"
        sleep 0.1
    done
    NOTICES=$n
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

# Waits until the window shows a picture (the splash fades in from black);
# fails with the last mean brightness.
wait_picture() {  # window-id file
    t0=$(date +%s)
    while :; do
        import -window "$1" "$2" 2>/dev/null || fail "no screenshot"
        mean=$(convert "$2" -format "%[fx:mean]" info:)
        awk -v m="$mean" 'BEGIN { exit !(m > 0.02) }' && return 0
        kill -0 $PID 2>/dev/null || fail "the game ended"
        [ $(($(date +%s) - t0)) -gt 150 ] && fail "the window stays blank (mean $mean)"
        sleep 0.5
    done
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

# Clicks the point until the condition (a shell test of the state) holds.
click_until() {  # x y seconds condition
    t0=$(date +%s)
    while peek; ! eval "$4"; do
        [ $(($(date +%s) - t0)) -gt "$3" ] && fail "clicking at $1 $2: still not $4 ($(where))"
        kill -0 $PID 2>/dev/null || fail "the game ended while clicking for $4"
        click_at "$1" "$2"
    done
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

# Waits for the title with its veil lifted, then for its picture.
wait_title() {  # file
    wait_until 300 '[ "$S_SCENE" = 4 ] && [ "$S_FADE" = 0 ]'
    t0=$(date +%s)
    until shows_title "$1"; do
        [ $(($(date +%s) - t0)) -gt 150 ] && fail "the title is up but not shown ($(where))"
        kill -0 $PID 2>/dev/null || fail "the game ended before the title"
        sleep 0.5
    done
}

# From the title's logo past its prompt, to the main menu.
title_to_menu() {
    click_until 320 240 300 '[ "$S_TITLE" = 1 ]'  # the logo
    click_until 320 240 300 '[ "$S_TITLE" = 2 ]'  # the prompt
}

# From the main menu: the mission page, the mission's tab, start.
title_start_mission() {  # 1..3
    click_until 320 288 300 '[ "$S_TITLE" = 3 ]'  # mission
    click_until $((48 + 128 * ($1 - 1))) 10 300 "[ \"\$S_CHOICE\" = $(($1 + 1)) ]"  # the mission's tab
    click_until 440 192 300 '[ "$S_FADE" = 1 ] || [ "$S_SCENE" != 4 ]'  # start
}

# Waits for the stage to be in play with its fade-in over.
wait_play() {
    wait_until 600 '[ "$S_SCENE" = 7 ] && [ "$S_GAME" = 1 ] && [ "$S_FADE" = 0 ]'
}
