#!/usr/bin/env bash
# The graphics window destroyed without a close request (xdotool windowclose destroys the X
# window outright, as another X client may): the game ends as after a close, exit 0, with no
# stream of warnings on standard error.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"
game="$ZK_BINARY_DIR/app/zanto-korvelim"
[ -x "$game" ] || fail "no $game"
zk_start_display

(cd "$zk_work" && exec "$game") >"$zk_work/game.out" 2>"$zk_work/game.err" &
zk_program_pid=$!
wait_for "$zk_deadline" has_window "VEXLO Graphics" || fail "no window \"VEXLO Graphics\""
graphics=$(window_of "VEXLO Graphics")
# Let the game run its animation for a moment, so the window is in use when it goes.
sleep 0.5
xdotool windowclose "$graphics"
zk_wait_exit "$zk_deadline" "zanto-korvelim after its window was destroyed"
[ "$zk_status" -eq 0 ] || fail "zanto-korvelim ended with status $zk_status"
[ ! -s "$zk_work/game.err" ] || fail "standard error after the window went: $(head -c 300 "$zk_work/game.err")"
echo "window destroyed test passed"
