#!/bin/sh
# The real program on an X display, driven with xdotool: through the title
# into stage 1, which shows the room; a held W walks the player forward (the
# view changes far more than while standing); Delete and Yes end the program.
#   blackbox.sh PESTFALL RUN_FOLDER WORKDIR
set -u
GAME=$1
RUN=$2
WORK=$3
CAPTION="Skitterbane [Ver 1.02a]"
CONFIRM="確認"

if [ -z "${DISPLAY:-}" ]; then
    echo "no X display: run under xvfb-run"
    exit 77
fi

. "$(dirname "$0")/../support/blackbox_common.sh"

rm -rf "$WORK"
mkdir -p "$WORK/Data" || exit 1
for d in Bgm Icon Model Se Tex; do ln -s "$RUN/$d" "$WORK/$d" || exit 1; done
cp "$RUN/Data/Stage01.dat" "$RUN/Data/Enemy01.dat" "$WORK/Data/" || exit 1
cd "$WORK" || exit 1
"$GAME" >game.log 2>&1 &
PID=$!
trap 'kill -9 $PID 2>/dev/null' EXIT

shot() { import -window "$WIN" "$1" 2>/dev/null || fail "no screenshot $1"; }
# Root-mean-square difference of two shots, 0 .. 1.
difference() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\)).*/\1/'; }
# The title picture is a warm brown.
warm() { convert "$1" -format "%[fx:mean.r - mean.b]" info:; }
click_at() {
    xdotool mousemove --window "$WIN" "$1" "$2"
    sleep 0.4
    xdotool click 1
    sleep 0.6
}

BOX=$(wait_window "$CONFIRM") || fail "the full-screen question did not appear"
answer_full_screen_no "$BOX"
WIN=$(wait_window "$CAPTION") || fail "the game window did not appear"
dismiss_notices

i=0
while :; do
    shot title.png
    awk -v w="$(warm title.png)" 'BEGIN { exit !(w > 0.12) }' && break
    [ $i -ge 60 ] && fail "the title did not appear"
    kill -0 $PID 2>/dev/null || fail "the game ended before the title"
    sleep 0.5
    i=$((i + 1))
done
sleep 2
click_at 320 240  # the logo
click_at 320 240  # the prompt
click_at 320 288  # mission
click_at 48 10    # the mission 1 tab
click_at 440 192  # start
xdotool mousemove --window "$WIN" 320 240
sleep 10  # the fade-out, the loading screen and the stage's fade-in
kill -0 $PID 2>/dev/null || fail "the game ended instead of showing stage 1"

# The room: lit walls, floor and boxes, neither black nor the title.
shot stage.png
mean=$(convert stage.png -format "%[fx:mean]" info:)
spread=$(convert stage.png -format "%[fx:standard_deviation]" info:)
awk -v m="$mean" -v s="$spread" 'BEGIN { exit !(m > 0.08 && s > 0.05) }' ||
    fail "stage 1 is not shown (mean $mean, spread $spread)"
awk -v w="$(warm stage.png)" 'BEGIN { exit !(w < 0.12) }' || fail "still on the title"

sleep 1
shot still.png
xdotool windowfocus "$WIN" 2>/dev/null
xdotool keydown w
sleep 2
xdotool keyup w
shot walked.png
standing=$(difference stage.png still.png)
walking=$(difference stage.png walked.png)
awk -v a="$standing" -v b="$walking" 'BEGIN { exit !(b > 0.05 && b > 3 * a) }' ||
    fail "a held W did not walk (standing $standing, walking $walking)"

press_in "$WIN" Delete
QUIT=$(wait_window "$CONFIRM") || fail "the quit question did not appear"
press_in "$QUIT" Return
wait_exit
echo "ok: stage 1 shown, walked, quit"
