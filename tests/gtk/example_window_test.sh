# The kit example on a real X server: its windows, clicks and keys as events, and quitting.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"
example="$ZK_BINARY_DIR/tools/vexlo-example"
[ -x "$example" ] || fail "no $example"
zk_start_display

start_example() {
  "$example" >"$zk_work/$1.out" 2>"$zk_work/$1.err" &
  zk_program_pid=$!
  wait_for "$zk_deadline" has_window "VEXLO Graphics" || fail "no window \"VEXLO Graphics\""
  wait_for "$zk_deadline" has_window "VEXLO Text" || fail "no window \"VEXLO Text\""
  graphics=$(window_of "VEXLO Graphics")
  text=$(window_of "VEXLO Text")
}

# expect_event NAME LINE: the example reports LINE within a few seconds.
expect_event() { wait_for "$zk_deadline" grep -qxF "$2" "$zk_work/$1.out" || fail "no \"$2\" from the example"; }

start_example events
client_area "$graphics"
[ "$WIDTH" -eq 601 ] || fail "graphics window is $WIDTH wide, not 601"
# The menu bar sits above the 601 x 501 drawing area.
menu_height=$((HEIGHT - 501))
[ "$menu_height" -gt 0 ] || fail "graphics window has no room for a menu bar (height $HEIGHT)"

xdotool mousemove --window "$graphics" 300 $((menu_height + 250)) click 1
expect_event events "event 1 at (0,0) key 0"
xdotool mousemove --window "$graphics" 310 $((menu_height + 245)) click 1
expect_event events "event 1 at (10,5) key 0"

xdotool windowfocus --sync "$graphics"
xdotool type --delay 30 1
expect_event events "event 2 at (0,0) key 49"

# Keys typed into the text window reach the program too.
xdotool windowfocus --sync "$text"
xdotool type --delay 30 k
expect_event events "event 2 at (0,0) key 107"

xdotool windowfocus --sync "$graphics"
xdotool key --delay 30 ctrl+q
zk_wait_exit "$zk_deadline" "vexlo-example after Ctrl+Q"
[ "$zk_status" -eq 0 ] || fail "vexlo-example ended with status $zk_status after Ctrl+Q"
grep -q "key 113" "$zk_work/events.out" && fail "Ctrl+Q also arrived as a typed key"
tail -n 1 "$zk_work/events.out" | grep -qxF "event 4 at (0,0) key 0" || fail "no quit event last"

# The Run menu, opened by its mnemonic, runs Quit by the item's mnemonic.
start_example menu
xdotool windowfocus --sync "$graphics"
xdotool key --delay 100 alt+r
sleep 0.5
xdotool key --delay 100 q
zk_wait_exit "$zk_deadline" "vexlo-example after Run > Quit"
[ "$zk_status" -eq 0 ] || fail "vexlo-example ended with status $zk_status after Run > Quit"
grep -q "^event 2" "$zk_work/menu.out" && fail "a menu key arrived as a typed key"

echo "example window test passed"
