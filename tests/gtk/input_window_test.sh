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

# --- Pong: keys held and let go
start pong
sleep 0.5
xdotool key --delay 30 ctrl+r
sleep 0.3
xdotool key space
sleep 0.2
xdotool keydown w
sleep 0.4
xdotool keydown Up
sleep 0.5
xdotool keyup w
sleep 0.3
xdotool keyup Up
xdotool keydown Down
sleep 0.6
xdotool keyup Down
xdotool keydown s
sleep 0.3
xdotool keyup s
sleep 1
xdotool key --delay 30 ctrl+h
sleep 0.5
xdotool key --delay 30 ctrl+r
sleep 0.5
xdotool mousemove 1270 1015
"$grabber" grab "$area_x" "$area_y" 601 501 "$zk_work/pong-window.png" >/dev/null ||
  fail "cannot grab the screen"
quit_program pong
script="$zk_work/pong/VEXLO.SCR"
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
xdotool key --delay 30 ctrl+r
sleep 0.3
xdotool mousemove --window "$graphics" 100 $((menu_height + 200))
sleep 0.3
xdotool mousemove --window "$graphics" 400 $((menu_height + 300))
sleep 0.3
xdotool click 3
xdotool click 4
xdotool click 5
sleep 0.3
xdotool key --delay 30 ctrl+r
sleep 0.3
quit_program comet
script="$zk_work/comet/VEXLO.SCR"
for line in 'VEXLO_INPUT_MOVE(-200, 50);' 'VEXLO_INPUT_MOVE(100, -50);' \
  'VEXLO_INPUT_BUTTON_PRESS(3, 100, -50);' 'VEXLO_INPUT_BUTTON_RELEASE(3, 100, -50);' \
  'VEXLO_INPUT_WHEEL(1, 100, -50);' 'VEXLO_INPUT_WHEEL(-1, 100, -50);'; do
  grep -qxF "$line" "$script" || fail "the recording has no $line: $(head -c 600 "$script")"
done
echo "input window test passed"
