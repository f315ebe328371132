# A kit program that moves things by vexlo_time_ms, recorded in the real window with Ctrl+R while
# XTEST holds and lets go of keys and moves the pointer, replays headless to the window's last
# frame: the recording keeps the time of each event, and the replay's clock gives them back (a
# replay whose clock went one tick per event put the square and the bar elsewhere).
set -u
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"
mover="$ZK_BINARY_DIR/tests/zk-time-mover"
run="$ZK_BINARY_DIR/tools/vexlo-run"
grabber="$ZK_BINARY_DIR/tests/zk-grab-window"
require "$mover" "$run" "$grabber"
zk_start_display
keep_dir="$ZK_BINARY_DIR/Testing/clock_recording_replays_window"
rm -rf "$keep_dir"
cd "$zk_work" || fail "cannot enter $zk_work"
script="$zk_work/VEXLO.SCR"

"$mover" >"$zk_work/mover.out" 2>"$zk_work/mover.err" &
zk_program_pid=$!
zk_graphics_window mover

# recorded PATTERN XDOTOOL-ARGS...: does the step and waits for a line matching it in the
# recording, which gets each event as it comes.
recorded() {
  local pattern="$1"
  shift
  xdotool "$@"
  wait_for "$zk_deadline" grep -qx "$pattern" "$script" ||
    fail "xdotool $*: the recording has no $pattern: $(head -c 600 "$script" 2>/dev/null)"
}
# ticks_after N: waits until N more ticks than now are in the program's output.
ticks_after() {
  local before
  before=$(grep -c '^tick ' "$zk_work/mover.out")
  wait_for "$zk_deadline" bash -c "[ \$(grep -c '^tick ' '$zk_work/mover.out') -ge $((before + $1)) ]" ||
    fail "the program's ticks stopped"
}
# steady OUT: grabs the drawing area into OUT once it stands (the same half a second later).
steady() {
  xdotool mousemove 1270 1015
  "$grabber" grab "$area_x" "$area_y" 601 501 "$1" >/dev/null &&
    sleep 0.5 &&
    "$grabber" grab "$area_x" "$area_y" 601 501 "$1.again.png" >/dev/null &&
    "$grabber" compare "$1" "$1.again.png" >/dev/null
}

xdotool key --delay 30 ctrl+r
wait_for "$zk_deadline" test -s "$script" || fail "Ctrl+R wrote no VEXLO.SCR"
recorded 'VEXLO_INPUT_MOVE(-200, 50);' mousemove --window "$graphics" 100 $((menu_height + 200))
recorded 'VEXLO_INPUT_KEY_PRESS(258);' keydown Right
ticks_after 2
recorded 'VEXLO_INPUT_KEY_RELEASE(258);' keyup Right
recorded 'VEXLO_INPUT_MOVE(50, -20);' mousemove --window "$graphics" 350 $((menu_height + 270))
recorded 'VEXLO_INPUT_KEY_PRESS(256);' keydown Left
ticks_after 1
recorded 'VEXLO_INPUT_KEY_RELEASE(256);' keyup Left
recorded 'VEXLO_INPUT_KEY_RELEASE(83);' key --delay 30 s
wait_for "$zk_deadline" grep -q '^stopped at ' "$zk_work/mover.out" || fail "S did not stop the program"
xdotool key --delay 30 ctrl+r
wait_for "$zk_deadline" steady "$zk_work/window.png" || fail "the stopped program's picture does not stand"
quit_program mover
grep -q '^VEXLO_INPUT_TIME(' "$script" || fail "the recording keeps no time: $(head -c 600 "$script")"

"$run" --script "$script" --png "$zk_work/replay.png" -- "$mover" >"$zk_work/replay.out" \
  2>"$zk_work/replay.err" || fail "the replay of the recording failed"
grep -qxF "$(grep '^stopped at ' "$zk_work/mover.out")" "$zk_work/replay.out" ||
  fail "the replay stopped at another time: $(grep '^stopped' "$zk_work/replay.out") against $(grep '^stopped' "$zk_work/mover.out")"
if ! report=$("$grabber" compare "$zk_work/window.png" "$zk_work/replay.png" "$zk_work/diff.png"); then
  mkdir -p "$keep_dir"
  cp "$zk_work"/*.png "$script" "$keep_dir/"
  fail "the window and the replay differ: $report (pictures in $keep_dir)"
fi
# The picture shows the clock: without the time lines the same events replay elsewhere.
grep -v '^VEXLO_INPUT_TIME(' "$script" >"$zk_work/untimed.scr"
"$run" --script "$zk_work/untimed.scr" --png "$zk_work/untimed.png" -- "$mover" \
  >"$zk_work/untimed.out" 2>"$zk_work/untimed.err" || fail "the replay without the times failed"
"$grabber" compare "$zk_work/window.png" "$zk_work/untimed.png" >/dev/null &&
  fail "the replay without the recorded times ends on the same picture: the program shows no time"
echo "clock recording replays window test passed"
