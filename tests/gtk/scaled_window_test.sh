# The graphics window on a doubled display (GDK_SCALE=2): it fits the screen, shows the picture
# in whole device pixels, and clicks still land on picture points.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"
example="$ZK_BINARY_DIR/tools/vexlo-example"
grab="$ZK_BINARY_DIR/tests/zk-grab-window"
[ -x "$example" ] || fail "no $example"
[ -x "$grab" ] || fail "no $grab"
zk_start_display
read -r screen_width screen_height < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
[ -n "$screen_height" ] || fail "no screen size from xdpyinfo"

# start_example NAME SCALE: the example on a display of that scale; sets graphics and its geometry.
start_example() {
  GDK_SCALE="$2" "$example" >"$zk_work/$1.out" 2>"$zk_work/$1.err" &
  zk_program_pid=$!
  wait_for "$zk_deadline" has_window "VEXLO Graphics" || fail "no window \"VEXLO Graphics\" at scale $2"
  graphics=$(window_of "VEXLO Graphics")
  sleep 0.5  # the first picture reaches the window on the next tick
  client_area "$graphics"
}

quit_example() {
  xdotool windowfocus --sync "$graphics"
  xdotool key --delay 30 ctrl+q
  zk_wait_exit "$zk_deadline" "vexlo-example at scale $1"
  [ "$zk_status" -eq 0 ] || fail "vexlo-example at scale $1 ended with status $zk_status"
}

expect_event() { wait_for "$zk_deadline" grep -qxF "$2" "$zk_work/$1.out" || fail "no \"$2\" at $1"; }

# Scale 1: the picture's pixels one for one, below the menu bar. Compared down to row 440: the
# example's animated dot walks below it.
start_example single 1
[ "$WIDTH" -eq 601 ] || fail "at scale 1 the window is $WIDTH wide, not 601"
"$grab" grab "$X" $((Y + HEIGHT - 501)) 601 440 "$zk_work/single.png" || fail "cannot grab at scale 1"
quit_example 1

# Scale 2: the largest whole factor that fits, 2 or 1, and the window inside the screen. The area
# holds the picture at that factor, rounded up to whole logical pixels (two device pixels each).
start_example doubled 2
factor=$((WIDTH / 601))
[ "$factor" -eq 1 ] || [ "$factor" -eq 2 ] || fail "window $WIDTH wide: no whole factor of 601"
area_height=$(((501 * factor + 1) / 2 * 2))
menu_height=$((HEIGHT - area_height))
[ "$menu_height" -gt 0 ] || fail "no room for the menu bar in a window $HEIGHT high"
echo "screen ${screen_width}x${screen_height}: window ${WIDTH}x${HEIGHT} at factor $factor"
[ $((X + WIDTH)) -le "$screen_width" ] || fail "window ${WIDTH} wide at $X runs off a ${screen_width}-wide screen"
[ $((Y + HEIGHT)) -le "$screen_height" ] ||
  fail "window ${HEIGHT} high at $Y runs off a ${screen_height}-high screen"
if [ "$factor" -eq 1 ] && [ $((1002 + menu_height)) -le "$screen_height" ] && [ 1202 -le "$screen_width" ]; then
  fail "factor 1 although the doubled window would fit"
fi

# At factor 1 every picture pixel is one device pixel, exactly as at scale 1: nothing blurred
# (before any click: the example shows the last event in its picture).
if [ "$factor" -eq 1 ]; then
  "$grab" grab "$X" $((Y + menu_height)) 601 440 "$zk_work/doubled.png" || fail "cannot grab at scale 2"
  "$grab" compare "$zk_work/single.png" "$zk_work/doubled.png" "$zk_work/diff.png" ||
    fail "the picture at scale 2 and factor 1 differs from scale 1"
fi

# Clicks in device pixels land on the picture point under them.
xdotool mousemove --window "$graphics" $((300 * factor)) $((menu_height + 250 * factor)) click 1
expect_event doubled "event 1 at (0,0) key 0"
xdotool mousemove --window "$graphics" $((310 * factor)) $((menu_height + 245 * factor)) click 1
expect_event doubled "event 1 at (10,5) key 0"
xdotool mousemove --window "$graphics" 0 "$menu_height" click 1
expect_event doubled "event 1 at (-300,250) key 0"

quit_example 2

echo "scaled window test passed"
