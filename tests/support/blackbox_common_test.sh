#!/bin/sh
# The black-box helpers against a box that is listed before it is mapped, as
# a message box is on a busy machine for a moment: the key must reach it.
#   blackbox_common_test.sh PESTFALL LATE_BOX
set -u
GAME=$1
. "$(dirname "$0")/blackbox_common.sh"
"$2" &
PID=$!
trap 'kill $PID 2>/dev/null' EXIT
BOX=$(wait_window "$CONFIRM") || fail "the box did not appear"
press_in "$BOX" Return
wait $PID
rc=$?
trap - EXIT
[ $rc = 0 ] || fail "the box did not get Return (exit $rc)"
echo "ok"
