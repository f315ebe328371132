#!/usr/bin/env bash
# The X server goes away under a running game: the game ends with status 1 and says so in one
# line on standard error. The test starts a server of its own to kill, rather than the one its
# set-up gave it.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"
unset ZK_TEST_DISPLAY
game="$ZK_BINARY_DIR/app/zanto-korvelim"
[ -x "$game" ] || fail "no $game"
zk_start_display
[ -n "$zk_xvfb_pid" ] || fail "no server of this test's own"

(cd "$zk_work" && exec "$game") >"$zk_work/game.out" 2>"$zk_work/game.err" &
zk_program_pid=$!
wait_for "$zk_deadline" has_window "VEXLO Graphics" || fail "no window \"VEXLO Graphics\""
sleep 0.5
kill "$zk_xvfb_pid"
wait "$zk_xvfb_pid" 2>/dev/null
zk_xvfb_pid=""
zk_wait_exit "$zk_deadline" "zanto-korvelim after its display went"
[ "$zk_status" -eq 1 ] || fail "zanto-korvelim ended with status $zk_status, not 1"
expected="zanto-korvelim: lost the connection to the display $DISPLAY"
[ "$(cat "$zk_work/game.err")" = "$expected" ] ||
  fail "standard error is not the one line '$expected': $(head -c 300 "$zk_work/game.err")"
echo "display lost test passed"
