# The trucks' keys by their places: on every layout the main row's keys in the places of 1 to 4
# (what they type there, unshifted) and the keypad's 1 to 4 (Num Lock off) reach the game as the
# digits 1 to 4, and a recording holds the classic VEXLO_KBD(49) .. (52) lines. Starting it says
# where its file is.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"
game="$ZK_BINARY_DIR/app/zanto-korvelim"
require "$game"
command -v setxkbmap >/dev/null || fail "no setxkbmap (Debian package x11-xkb-utils)"
zk_start_display

# layout, variant, and the keysyms the main row's places of 1 to 4 type unshifted there.
layouts=(
  "us - 1 2 3 4"
  "fr - ampersand eacute quotedbl apostrophe"
  "de - 1 2 3 4"
  "us dvorak 1 2 3 4"
)
# Num Lock is off on a fresh server: the keypad's 1 to 4 type no digit of their own.
keypad="KP_End KP_Down KP_Next KP_Left"
expected=$(printf 'VEXLO_KBD(%d);\n' 49 50 51 52 49 50 51 52)

for row in "${layouts[@]}"; do
  read -r layout variant k1 k2 k3 k4 <<<"$row"
  name="$layout${variant#-}"
  if [ "$variant" = "-" ]; then
    setxkbmap -display "$DISPLAY" "$layout" || fail "$name: setxkbmap refused the layout"
  else
    setxkbmap -display "$DISPLAY" "$layout" -variant "$variant" ||
      fail "$name: setxkbmap refused the layout"
  fi
  run_dir="$zk_work/$name"
  mkdir "$run_dir"
  cd "$run_dir" || fail "cannot enter $run_dir"
  "$game" >"$zk_work/$name.out" 2>"$zk_work/$name.err" &
  zk_program_pid=$!
  zk_graphics_window "$name"
  # Keys are queued in order: the ones between the two Ctrl+R are all in the recording.
  xdotool key --delay 30 ctrl+r
  xdotool key --delay 30 "$k1" "$k2" "$k3" "$k4" $keypad
  xdotool key --delay 30 ctrl+r
  wait_for 20 test -s VEXLO.SCR || fail "$name: Ctrl+R wrote no VEXLO.SCR"
  quit_program "zanto-korvelim ($name)"
  grep -qxF "zanto-korvelim: Recording script to $(pwd -P)/VEXLO.SCR" "$zk_work/$name.err" ||
    fail "$name: Ctrl+R did not say on standard error where the script goes"
  actual=$(grep -v '^VEXLO_PERIODIC([0-9]*);$' VEXLO.SCR)
  [ "$actual" = "$expected" ] ||
    fail "$name: the recorded keys are not the digits 1 to 4 twice: $(tr '\n' ' ' <<<"$actual")"
  echo "$name: the digit row and the keypad picked by place"
done
echo "layout digits window test passed"
