# The game program on a real X server: it opens its graphics window, hides the text window and
# ends on Ctrl+Q.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"
game="$ZK_BINARY_DIR/app/zanto-korvelim"
[ -x "$game" ] || fail "no $game"
zk_start_display

"$game" >"$zk_work/game.out" 2>"$zk_work/game.err" &
zk_program_pid=$!
wait_for "$zk_deadline" has_window "VEXLO Graphics" || fail "no window \"VEXLO Graphics\""
graphics=$(window_of "VEXLO Graphics")
# The game hides the text window at start.
wait_for "$zk_deadline" bash -c '! xdotool search --onlyvisible --name "^VEXLO Text\$"' ||
  fail "the text window is still shown"

xdotool windowfocus --sync "$graphics"
xdotool key --delay 30 ctrl+q
zk_wait_exit "$zk_deadline" "zanto-korvelim after Ctrl+Q"
[ "$zk_status" -eq 0 ] || fail "zanto-korvelim ended with status $zk_status after Ctrl+Q"
echo "game window test passed"
