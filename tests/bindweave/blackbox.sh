#!/bin/bash
# The Bindweave program as a new user meets it, on a virtual X display of
# its own: no key file yet (the error box), a few bindings made with the
# keyboard and the mouse, then the save button; the file's bytes are checked
# and a screenshot must show the Japanese labels drawn with the Japanese font.
# Usage: blackbox.sh <Bindweave binary> <work folder>
set -u
BIN=$1
WORK=$2
# A display of its own (the tests' launcher starts one for each test): the
# pointer and the keyboard focus must not be shared with other tests' windows.
[ -n "${DISPLAY:-}" ] || { echo "no X display: run under the tests' display launcher"; exit 77; }
rm -rf "$WORK" && mkdir -p "$WORK/run/Data" "$WORK/run/Icon" || exit 1
cd "$WORK/run" || exit 1
convert -size 32x32 xc:orange Icon/128.png || exit 1

fail() { echo "FAIL: $*"; [ -n "${PID:-}" ] && kill "$PID" 2>/dev/null; exit 1; }

# Waits for a visible window whose name matches; prints its id.
wait_window() {
    for _ in $(seq 1 1500); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

"$BIN" 2>"$WORK/stderr.txt" &
PID=$!

BOX=$(wait_window "^エラー$") || fail "no error box for the missing key file"
# Enter held down on the box: its repeats must not press 保存 in the dialog.
xdotool windowfocus --sync "$BOX" && xdotool keydown Return
DLG=$(wait_window "^Bindweave$") || fail "no dialog"
sleep 1.2; xdotool keyup Return; sleep 0.3
kill -0 "$PID" 2>/dev/null || fail "holding Enter through the box saved and closed the dialog"
[ "$(stat -c %s Data/Bindweave.dat 2>/dev/null)" = 104 ] || fail "default file not written"
xdotool windowfocus --sync "$DLG"
xprop -id "$DLG" _NET_WM_ICON | grep -q "Icon (32 x 32)" || fail "no window icon from Icon/128.png"
eval "$(xdotool getwindowgeometry --shell "$DLG")"
# The window is the dialog's client area: 279 x 174 dialog units.
at() { echo $((X + $1 * WIDTH / 279)) $((Y + $2 * HEIGHT / 174)); }
# The label 上移動 (dialog units 8,7 size 21x8) against the same text drawn
# with the Japanese font, and against three boxes (glyphs missing).
label_drawn() {
    import -window root "$WORK/dialog.png"
    read -r LX LY <<<"$(at 7 7)"
    LW=$((24 * WIDTH / 279)); LH=$((8 * HEIGHT / 174))
    INK="-colorspace Gray -threshold 60% -trim +repage"
    convert "$WORK/dialog.png" -crop "${LW}x${LH}+${LX}+${LY}" +repage $INK "$WORK/label.png"
    FONT=$(fc-match -f '%{file}' "IPAPGothic")
    for text in 上移動 □□□; do
        convert -background white -fill black -font "$FONT" -density 96 -pointsize 9 "label:$text" \
            $INK "$WORK/ref_$text.png"
        size=$(identify -format "%wx%h!" "$WORK/label.png")
        convert "$WORK/ref_$text.png" -resize "$size" -threshold 50% "$WORK/ref_$text.png"
    done
    same=$(compare -metric NCC "$WORK/label.png" "$WORK/ref_上移動.png" null: 2>&1)
    other=$(compare -metric NCC "$WORK/label.png" "$WORK/ref_□□□.png" null: 2>&1)
    echo "label match: the text $same, three boxes $other"
    awk -v s="$same" -v o="$other" 'BEGIN { exit !(s > 0.6 && s > o + 0.1) }'
}

click() { xdotool mousemove $(at "$1" "$2") click "$3"; sleep 0.3; }
key() { xdotool key "$1"; sleep 0.3; }

# A slow start may not have drawn the window yet: look again for a while.
drawn=0
for _ in $(seq 1 300); do
    sleep 0.5
    label_drawn && { drawn=1; break; }
done
[ $drawn = 1 ] || fail "label not drawn as 上移動"

# The colour (hex) of one pixel of a screenshot.
hex() { convert "$1" -crop "1x1+$2+$3" +repage -format '%[hex:p{0,0}]' info:; }
# The first x from x0 on row y (over n pixels) whose colour is not `hex`.
first_unlike() {
    convert "$1" -crop "$5x1+$2+$3" +repage -depth 8 txt:- |
        awk -v c="#$4" -v x0="$2" 'NR > 1 && $3 != c { split($1, a, ","); print x0 + a[1]; exit }'
}
# The first x on row y whose pixel is the accent blue of a default button.
first_blue() {
    convert "$1" -crop "$4x1+$2+$3" +repage -depth 8 txt:- |
        awk -v x0="$2" 'NR > 1 { gsub(/[()]/, "", $2); split($2, c, ","); if (c[3] - c[1] > 100) { split($1, a, ","); print x0 + a[1]; exit } }'
}
# Within 2 pixels of the place the template gives in dialog units.
near() { [ -n "$1" ] && [ $(( $1 - $2 )) -le 2 ] && [ $(( $2 - $1 )) -le 2 ]; }
SHOT="$WORK/dialog.png"
read -r FX FY <<<"$(at 4 3)"
FACE=$(hex "$SHOT" "$FX" "$FY")
# An idle (read-only) box shows the dialog's face colour inside.
read -r BX BY <<<"$(at 11 23)"
[ "$(hex "$SHOT" "$BX" "$BY")" = "$FACE" ] || fail "idle box $(hex "$SHOT" "$BX" "$BY"), dialog face $FACE"
# The controls land where the template puts them: the 上移動 box's left
# edge at x = 8, the 設置型ガス box's at 78, 保存's at 95 of 279 units.
read -r _ ROW <<<"$(at 0 23)"
near "$(first_unlike "$SHOT" "$X" "$ROW" "$FACE" 40)" "$(at 8 0 | cut -d' ' -f1)" || fail "box 上移動 not at x = 8"
read -r X70 ROW <<<"$(at 70 87)"
near "$(first_unlike "$SHOT" "$X70" "$ROW" "$FACE" 40)" "$(at 78 0 | cut -d' ' -f1)" || fail "box 設置型ガス not at x = 78"
# 保存 is marked as the default button from the start, キャンセル is not.
read -r X85 ROW <<<"$(at 85 150)"
near "$(first_blue "$SHOT" "$X85" "$ROW" 40)" "$(at 95 0 | cut -d' ' -f1)" || fail "保存 not marked default at x = 95"
read -r X140 ROW <<<"$(at 140 150)"
[ -z "$(first_blue "$SHOT" "$X140" "$ROW" 80)" ] || fail "キャンセル marked as the default"

# Box centres: columns x = 8, 78, 148, 218 (+26), rows y = 16, 47, 80, 113 (+7).
click 244 23 1          # 右手武器使用
# The capturing box stands out: white inside (once the dialog has redrawn).
read -r KX KY <<<"$(at 221 23)"
for _ in $(seq 1 300); do
    import -window root "$WORK/capture.png"
    [ "$(hex "$WORK/capture.png" "$KX" "$KY")" = FFFFFF ] && break
    sleep 0.5
done
[ "$(hex "$WORK/capture.png" "$KX" "$KY")" = FFFFFF ] || fail "capturing box $(hex "$WORK/capture.png" "$KX" "$KY")"
[ "$(hex "$WORK/capture.png" "$BX" "$BY")" = "$FACE" ] || fail "idle box changed"
key f
click 34 23 1           # 上移動
click 140 60 3          # the right button, over no control
click 174 54 1          # しゃがむ
key KP_Up               # keypad up without Num Lock
click 104 23 1          # 新聞紙の筒
key Control_R
click 104 54 1          # 殺虫スプレー
key Shift_R
# A double-click on a box starts one capture and binds nothing (not even
# the left button, which this box holds itself).
xdotool mousemove $(at 244 54) click --repeat 2 --delay 80 1; sleep 0.3   # 左手武器使用
key g
# A digit typed with Shift held is still the digit's key.
xdotool keydown Shift_L; sleep 0.2
click 244 120 1         # 情報バー
key 2
xdotool keyup Shift_L; sleep 0.2
[ "$(xdotool getwindowname "$DLG")" = "Bindweave" ] || fail "caption: $(xdotool getwindowname "$DLG")"
# Space held down on the box that already has it: the binding is made once
# and the key's auto-repeat must not go on to press the focused 保存.
click 174 23 1          # ジャンプ
xdotool keydown space; sleep 1.2; xdotool keyup space; sleep 0.5
kill -0 "$PID" 2>/dev/null || fail "holding Space saved and closed the dialog"
click 113 150 1         # 保存

for _ in $(seq 1 1500); do kill -0 "$PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PID" 2>/dev/null && fail "still running after save"
wait "$PID" || true

# Expected file: the defaults with the six new names.
rec() { printf "\\$(printf %03o "$1")\\000\\000\\000$2"; }
RIGHT='\211\105\203\116\203\212\203\142\203\116'   # 右クリック in Shift-JIS
{
    rec 10 "$RIGHT"; rec 1 S; rec 1 D; rec 1 A; rec 4 CTRL; rec 5 SHIFT; rec 1 4; rec 1 5
    rec 5 SPACE; rec 2 UP; rec 1 E; rec 1 R; rec 1 F; rec 1 G; rec 1 1; rec 1 2
} > "$WORK/expected.dat"
cmp "$WORK/expected.dat" Data/Bindweave.dat || { od -c Data/Bindweave.dat; fail "file bytes"; }

echo "ok"
