# A kit program that asked for every key and the pointer, in a real window driven by XTEST: Pong
# played with held keys and recorded with Ctrl+R replays headless to the picture the window
# showed; the comet's recording holds the pointer's motion, buttons and wheel where they happened.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"
run="$ZK_BINARY_DIR/tools/vexlo-run"
grabber="$ZK_BINARY_DIR/tests/zk-grab-window"
require "$ZK_BINARY_DIR/examples/pong" "$ZK_BINARY_DIR/examples/comet" "$run" "$grabber"
zk_start_display
keep_dir="$ZK_BINARY_DIR/Testing/input_window"
rm -rf "$keep_dir"

# start NAME: the example in its own folder; sets graphics, menu_height, area_x and area_y.
start() {
  mkdir -p "$zk_work/$1"
  cd "$zk_work/$1" || fail "cannot enter $zk_work/$1"
  "$ZK_BINARY_DIR/examples/$1" >"$zk_work/$1.out" 2>"$zk_work/$1.err" &
  zk_program_pid=$!
  zk_graphics_window "$1"
}

# recorded LINE XDOTOOL-ARGS...: does the step and waits for its line in the recording, which gets
# each event as it comes: every step has reached the program before the next (held keys are held
# for however long that takes; the replay plays what was recorded).
recorded() {
  local line="$1"
  shift
  xdotool "$@"
  wait_for "$zk_deadline" grep -qxF "$line" "$script" ||
    fail "xdotool $*: the recording has no $line: $(head -c 600 "$script" 2>/dev/null)"
}
# steady OUT: grabs the drawing area into OUT once it stands (the same half a second later).
steady() {
  xdotool mousemove 1270 1015
  "$grabber" grab "$area_x" "$area_y" 601 501 "$1" >/dev/null &&
    sleep 0.5 &&
    "$grabber" grab "$area_x" "$area_y" 601 501 "$1.again.png" >/dev/null &&
    "$grabber" compare "$1" "$1.again.png" >/dev/null
}

# --- Pong: keys held and let go
start pong
script="$zk_work/pong/VEXLO.SCR"
xdotool key --delay 30 ctrl+r
recorded 'VEXLO_INPUT_KEY_PRESS(32);' key space
recorded 'VEXLO_INPUT_KEY_PRESS(87);' keydown w
recorded 'VEXLO_INPUT_KEY_PRESS(257);' keydown Up
recorded 'VEXLO_INPUT_KEY_RELEASE(87);' keyup w
recorded 'VEXLO_INPUT_KEY_RELEASE(257);' keyup Up
recorded 'VEXLO_INPUT_KEY_PRESS(259);' keydown Down
recorded 'VEXLO_INPUT_KEY_RELEASE(259);' keyup Down
recorded 'VEXLO_INPUT_KEY_PRESS(83);' keydown s
recorded 'VEXLO_INPUT_KEY_RELEASE(83);' keyup s
xdotool key --delay 30 ctrl+h
xdotool key --delay 30 ctrl+r
# Halted, the picture stands once the last one has reached the window.
wait_for "$zk_deadline" steady "$zk_work/pong-window.png" || fail "the halted pong does not stand"
quit_program pong
for line in 'VEXLO_INPUT_KEY_PRESS(32);' 'VEXLO_INPUT_KEY_PRESS(87);' 'VEXLO_INPUT_KEY_RELEASE(87);' \
  'VEXLO_INPUT_KEY_PRESS(257);' 'VEXLO_INPUT_KEY_RELEASE(257);' 'VEXLO_INPUT_KEY_PRESS(259);' \
  'VEXLO_INPUT_KEY_PRESS(83);'; do
  grep -qxF "$line" "$script" || fail "the recording has no $line: $(head -c 600 "$script")"
done
(cd "$zk_work/pong" && "$run" --script VEXLO.SCR --png "$zk_work/pong-replay.png" \
  -- "$ZK_BINARY_DIR/examples/pong" >"$zk_work/pong-replay.out" 2>"$zk_work/pong-replay.err") ||
  fail "the replay of the recording failed"
if ! report=$("$grabber" compare "$zk_work/pong-window.png" "$zk_work/pong-replay.png" \
  "$zk_work/pong-diff.png"); then
  mkdir -p "$keep_dir"
  cp "$zk_work"/pong-*.png "$script" "$keep_dir/"
  fail "the window and the replay differ: $report (pictures in $keep_dir)"
fi

# --- the comet: the pointer's motion, the right button and the wheel
start comet
script="$zk_work/comet/VEXLO.SCR"
xdotool key --delay 30 ctrl+r
recorded 'VEXLO_INPUT_MOVE(-200, 50);' mousemove --window "$graphics" 100 $((menu_height + 200))
recorded 'VEXLO_INPUT_MOVE(100, -50);' mousemove --window "$graphics" 400 $((menu_height + 300))
recorded 'VEXLO_INPUT_BUTTON_RELEASE(3, 100, -50);' click 3
recorded 'VEXLO_INPUT_WHEEL(1, 100, -50);' click 4
recorded 'VEXLO_INPUT_WHEEL(-1, 100, -50);' click 5
xdotool key --delay 30 ctrl+r
quit_program comet
for line in 'VEXLO_INPUT_MOVE(-200, 50);' 'VEXLO_INPUT_MOVE(100, -50);' \
  'VEXLO_INPUT_BUTTON_PRESS(3, 100, -50);' 'VEXLO_INPUT_BUTTON_RELEASE(3, 100, -50);' \
  'VEXLO_INPUT_WHEEL(1, 100, -50);' 'VEXLO_INPUT_WHEEL(-1, 100, -50);'; do
  grep -qxF "$line" "$script" || fail "the recording has no $line: $(head -c 600 "$script")"
done
echo "input window test passed"
