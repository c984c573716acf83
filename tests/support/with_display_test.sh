#!/bin/sh
# The tests' display launcher: the command gets an X server of its own, its
# exit code comes back, and a process it leaves running that ignores SIGTERM
# is killed and fails the run with a message, within the grace period.
#   with_display_test.sh LAUNCHER
set -u
L=$1
fail() { echo "FAIL: $*"; exit 1; }

# A display that answers, and not the caller's.
out=$("$L" sh -c 'xdpyinfo >/dev/null && echo "$DISPLAY"') || fail "no working display"
[ -n "$out" ] && [ "$out" != "${DISPLAY:-}" ] || fail "display '$out' is the caller's"

# Exit codes pass through, the skip code among them.
for rc in 0 3 77; do
    "$L" sh -c "exit $rc"
    got=$?
    [ $got = $rc ] || fail "exit $rc came back as $got"
done

# A left-over child that ignores SIGTERM: killed, and the run fails.
start=$(date +%s)
msg=$("$L" sh -c 'trap "" TERM; (trap "" TERM; sleep 600) & exit 0' 2>&1)
got=$?
[ $got != 0 ] || fail "a process left running did not fail the run"
echo "$msg" | grep -q "did not end on SIGTERM" || fail "no message: $msg"
[ $(($(date +%s) - start)) -lt 300 ] || fail "the left-over process was not ended"
pgrep -f "sleep 600" >/dev/null && fail "the left-over process still runs"

# A left-over child that ends on SIGTERM does not fail the run.
"$L" sh -c '(sleep 600) & exit 0' || fail "a left-over process that ends on SIGTERM failed the run"
echo "ok"
