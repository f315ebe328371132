# A key held while the focus moves from the graphics window to the kit's own text window stays
# held for the program (the kit's windows are the program's), and the background halt does not
# take the move for the program losing the focus: ticks go on, no release comes until the key is
# let go, and that release still reaches the program.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"
mover="$ZK_BINARY_DIR/tests/zk-time-mover"
require "$mover"
zk_start_display
cd "$zk_work" || fail "cannot enter $zk_work"
out="$zk_work/mover.out"

"$mover" focus >"$out" 2>"$zk_work/mover.err" &
zk_program_pid=$!
zk_graphics_window mover
wait_for "$zk_deadline" has_window "VEXLO Text" || fail "no window \"VEXLO Text\""
text=$(window_of "VEXLO Text")

# ticks_after N: waits until N more ticks than now are in the program's output.
ticks_after() {
  local before
  before=$(grep -c '^tick ' "$out")
  wait_for "$zk_deadline" bash -c "[ \$(grep -c '^tick ' '$out') -ge $((before + $1)) ]" ||
    fail "the ticks stopped after the focus moved: $(tail -n 5 "$out")"
}

xdotool windowfocus --sync "$graphics"
xdotool keydown w
wait_for "$zk_deadline" grep -qx 'press 87' "$out" || fail "the program got no press of W"
xdotool windowfocus --sync "$text"
ticks_after 3
grep -qx 'release 87' "$out" && fail "W was released when the focus moved to the text window"
last_tick=$(grep '^tick ' "$out" | tail -n 1)
[[ "$last_tick" == *" held 1" ]] ||
  fail "the program does not see W held with the text window focused: $last_tick"
xdotool keyup w
wait_for "$zk_deadline" grep -qx 'release 87' "$out" || fail "letting go of W in the text window gave no release"
ticks_after 1
xdotool windowfocus --sync "$graphics"
quit_program mover
echo "key held into text window test passed"
