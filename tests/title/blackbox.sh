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
. "$(dirname "$0")/../support/blackbox_common.sh"

# A fresh player's folder: the content, stage 1's files only (a load of any
# other stage would fail and end the program) and no saved files.
DATA_FILES="Stage01.dat Enemy01.dat"
start_game
open_window

# The title is set up during the splash: one notice for each missing file.
dismiss_notices
[ "$NOTICES" -eq 4 ] || fail "$NOTICES notices instead of 4"
for f in Clear Option Score Bindweave; do
    [ -s "Data/$f.dat" ] || fail "Data/$f.dat was not written"
done

wait_title title.png
title_to_menu
case "$MODE" in
start)
    title_start_mission 1
    wait_play  # the fade-out, the loading screen and the stage's fade-in
    import -window "$WIN" stage.png || fail "no screenshot"
    shows_title stage.png && fail "back on the title"
    mean=$(convert stage.png -format "%[fx:mean]" info:)
    awk -v m="$mean" 'BEGIN { exit !(m > 0.02) }' || fail "the screen is blank (mean $mean)"
    quit_game
    ;;
quit)
    click_at 320 352  # quit
    wait_exit
    ;;
*)
    fail "unknown mode $MODE"
    ;;
esac
echo "ok: $MODE"
