# On real windows with a window manager: F11 shows the picture fullscreen at a whole factor,
# centred on black, and a click there lands on the same kit point as in the window; P pauses
# (nothing on the screen changes) and resumes; another window taking the focus halts the game.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"
game="$ZK_BINARY_DIR/app/zanto-korvelim"
printer="$ZK_BINARY_DIR/examples/event_printer"
grabber="$ZK_BINARY_DIR/tests/zk-grab-window"
require "$game" "$printer" "$grabber"
command -v xmessage >/dev/null || fail "no xmessage (Debian package x11-utils)"
zk_start_display
# Fullscreen and the focus are the window manager's: bring one when the display has none.
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  zk_window_manager_start "$zk_work" || fail "cannot start openbox"
fi
screen_width=${ZK_XVFB_SCREEN%%x*}
rest=${ZK_XVFB_SCREEN#*x}
screen_height=${rest%%x*}
# The largest whole factor at which 601 x 501 fits the screen, and where the picture stands.
factor=$((screen_width / 601 < screen_height / 501 ? screen_width / 601 : screen_height / 501))
left=$(((screen_width - 601 * factor) / 2))
top=$(((screen_height - 501 * factor) / 2))

# start NAME PROGRAM [ARGS...]: sets graphics, area_x and area_y (the drawing area on the screen).
start() {
  local name="$1"
  shift
  "$@" >"$zk_work/$name.out" 2>"$zk_work/$name.err" &
  zk_program_pid=$!
  wait_for "$zk_deadline" has_window "VEXLO Graphics" || fail "$name: no window \"VEXLO Graphics\""
  graphics=$(window_of "VEXLO Graphics")
  xdotool windowactivate --sync "$graphics" 2>/dev/null || xdotool windowfocus --sync "$graphics"
  windowed_area
}
# The window back at its size, and the program knowing it: the window manager gives the size
# first, the program shows its menu bar (hidden in fullscreen) once it hears of the change. Until
# then a key or click would still reach it as in fullscreen.
windowed_area() {
  wait_for "$zk_deadline" bash -c "xwininfo -id $graphics | grep -q 'Width: 601'" ||
    fail "the window is not 601 wide again"
  client_area "$graphics"
  area_x=$X
  area_y=$((Y + HEIGHT - 501))
  window_top=$Y
  wait_for "$zk_deadline" shows_menu_bar || fail "the window shows no menu bar again"
}
shows_menu_bar() {
  xdotool mousemove "$((screen_width - 1))" "$((screen_height - 1))"
  "$grabber" grab "$area_x" "$window_top" 601 4 "$zk_work/menu-bar.png" &&
    "$grabber" black 601 4 "$zk_work/menu-black.png" &&
    ! "$grabber" compare "$zk_work/menu-bar.png" "$zk_work/menu-black.png"
}
# The program drawing fullscreen: black all down the margin left of the picture, where the window
# shows its menu bar and background while the program still lays it out as a window.
shows_fullscreen() {
  [ "$left" -gt 0 ] || return 0
  xdotool mousemove "$((screen_width - 1))" "$((screen_height - 1))"
  "$grabber" grab 0 0 "$left" "$screen_height" "$zk_work/margin-now.png" &&
    "$grabber" black "$left" "$screen_height" "$zk_work/margin-black.png" &&
    "$grabber" compare "$zk_work/margin-now.png" "$zk_work/margin-black.png"
}
# grab_steady NAME: grabs the picture into NAME.png; true when it stands (the same half a second
# later), as when the game is paused or halted and every change so far has reached the screen.
grab_steady() {
  local name="$1"
  grab_area "$zk_work/$name.png"
  sleep 0.5
  grab_area "$zk_work/$name-again.png"
  "$grabber" compare "$zk_work/$name.png" "$zk_work/$name-again.png"
}
# click COLUMN ROW: at a picture pixel of the window.
click() { xdotool mousemove "$((area_x + $1))" "$((area_y + $2))" click 1; }
# click_fullscreen COLUMN ROW: at the centre of the square that shows the pixel in fullscreen.
click_fullscreen() {
  xdotool mousemove "$((left + $1 * factor + factor / 2))" "$((top + $2 * factor + factor / 2))" click 1
}
grab_area() {
  xdotool mousemove "$((screen_width - 1))" "$((screen_height - 1))"
  "$grabber" grab "$area_x" "$area_y" 601 501 "$1" >/dev/null || fail "cannot grab the window"
}
same() { "$grabber" compare "$1" "$2" "$zk_work/$3-diff.png" >"$zk_work/$3.compare" || fail "$3: $(cat "$zk_work/$3.compare")"; }
differ() { ! "$grabber" compare "$1" "$2" >/dev/null || fail "$3"; }
fullscreen_on() {
  xdotool key F11
  wait_for "$zk_deadline" bash -c "xwininfo -id $graphics | grep -q 'Width: $screen_width'" ||
    fail "F11 did not make the window fill the screen"
  wait_for "$zk_deadline" shows_fullscreen || fail "the program does not draw fullscreen after F11"
}
# wm_fullscreen on|off: asks the window manager, from outside the program, until its state says
# so. Under load openbox was seen to drop such a request now and then (the state never changed in
# two minutes); asking again is harmless, and each time is logged.
wm_fullscreen() {
  local want="$1" deadline=$(($(date +%s) + zk_deadline))
  while [ "$(date +%s)" -lt "$deadline" ]; do
    "$grabber" fullscreen "$graphics" "$want" || fail "cannot ask for fullscreen $want"
    if wait_for 10 wm_state_is "$want"; then return 0; fi
    echo "the window manager did not take fullscreen $want within 10 s: asking again" >&2
  done
  fail "the window manager's fullscreen $want: its state is \"$(xprop -id "$graphics" _NET_WM_STATE)\""
}
wm_state_is() {
  if [ "$1" = on ]; then
    xprop -id "$graphics" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN
  else
    ! xprop -id "$graphics" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN
  fi
}
# differs_from PICTURE: true when the picture in the window is no longer PICTURE.
differs_from() {
  grab_area "$zk_work/now.png"
  ! "$grabber" compare "$1" "$zk_work/now.png"
}

# --- the kit points of clicks, in the window and in fullscreen
start printer "$printer"
click 410 200
fullscreen_on
click_fullscreen 410 200
click_fullscreen 0 0
click_fullscreen 600 500
# A click on the black around the picture is no click in it.
xdotool mousemove 2 2 click 1
xdotool key Escape
windowed_area
click 10 20
# The window manager's own fullscreen, asked for from outside the program, shows it the same.
wm_fullscreen on
wait_for "$zk_deadline" bash -c "xwininfo -id $graphics | grep -q 'Width: $screen_width'" ||
  fail "the window manager's fullscreen did not fill the screen"
wait_for "$zk_deadline" shows_fullscreen || fail "the program does not draw the window manager's fullscreen"
click_fullscreen 410 200
wm_fullscreen off
windowed_area
xdotool key --delay 30 ctrl+q
zk_wait_exit "$zk_deadline" "event_printer after Ctrl+Q"
mice=$(grep '^MOUSE' "$zk_work/printer.out" | tr '\n' ' ')
[ "$mice" = "MOUSE at (110,50) key 0 MOUSE at (110,50) key 0 MOUSE at (-300,250) key 0 MOUSE at (300,-250) key 0 MOUSE at (-290,230) key 0 MOUSE at (110,50) key 0 " ] ||
  fail "clicks reached the program as: $mice"
grep -q '^KBD at (0,0) key 27' "$zk_work/printer.out" && fail "Escape leaving fullscreen reached the program"

# --- the game: P pauses, the pause holds fullscreen at a whole factor, P resumes
start game "$game" --reduce-flashing
# Under reduced flashing a click skips the intro to the title, whose PLAY GAME then takes the next
# click at once: the clicks reach the game in their order, no pause between them is needed.
click 300 250
click 300 360 # PLAY GAME
grab_area "$zk_work/title.png"
wait_for "$zk_deadline" differs_from "$zk_work/title.png" || fail "PLAY GAME did not start the game"
xdotool key p
wait_for "$zk_deadline" grab_steady paused || fail "P did not pause the game"
sleep 3 # the pause holds for a while: nothing may change in these 3 s
grab_area "$zk_work/paused-later.png"
same "$zk_work/paused.png" "$zk_work/paused-later.png" "paused for 3 s"

fullscreen_on
"$grabber" grab "$left" "$top" $((601 * factor)) $((501 * factor)) "$zk_work/fullscreen.png" >/dev/null ||
  fail "cannot grab the screen"
"$grabber" scale "$zk_work/paused.png" "$factor" "$zk_work/paused-scaled.png" >/dev/null ||
  fail "cannot scale the picture"
same "$zk_work/fullscreen.png" "$zk_work/paused-scaled.png" "the fullscreen picture at factor $factor"
if [ "$left" -gt 0 ]; then
  "$grabber" grab 0 0 "$left" "$screen_height" "$zk_work/margin.png" >/dev/null || fail "cannot grab the margin"
  "$grabber" black "$left" "$screen_height" "$zk_work/black.png" >/dev/null
  same "$zk_work/margin.png" "$zk_work/black.png" "the margin left of the fullscreen picture"
fi
# Played on in fullscreen, each changed part reaches the screen where the picture stands: paused
# again, the fullscreen picture is the window's, scaled.
fullscreen_differs() {
  "$grabber" grab "$left" "$top" $((601 * factor)) $((501 * factor)) "$zk_work/fullscreen-now.png" &&
    ! "$grabber" compare "$zk_work/fullscreen.png" "$zk_work/fullscreen-now.png"
}
fullscreen_steady() {
  "$grabber" grab "$left" "$top" $((601 * factor)) $((501 * factor)) "$zk_work/fullscreen-played.png" &&
    sleep 0.5 &&
    "$grabber" grab "$left" "$top" $((601 * factor)) $((501 * factor)) "$zk_work/fullscreen-again.png" &&
    "$grabber" compare "$zk_work/fullscreen-played.png" "$zk_work/fullscreen-again.png"
}
xdotool key p
wait_for "$zk_deadline" fullscreen_differs || fail "P did not resume the game in fullscreen"
xdotool key p
wait_for "$zk_deadline" fullscreen_steady || fail "P did not pause the game in fullscreen"
xdotool key F11
windowed_area
wait_for "$zk_deadline" grab_steady played || fail "the paused picture does not stand in the window"
"$grabber" scale "$zk_work/played.png" "$factor" "$zk_work/played-scaled.png" >/dev/null ||
  fail "cannot scale the picture"
same "$zk_work/fullscreen-played.png" "$zk_work/played-scaled.png" "the picture played on in fullscreen"

xdotool key p
wait_for "$zk_deadline" differs_from "$zk_work/played.png" || fail "P did not resume the game"

# --- another window takes the focus: the game halts; back in the game, it runs again
xmessage -title "Another Window" -geometry 200x100+900+700 "another window" &
other=$!
wait_for "$zk_deadline" has_window "Another Window" || { kill "$other"; fail "no other window"; }
xdotool windowactivate --sync "$(window_of "Another Window")" 2>/dev/null
wait_for "$zk_deadline" grab_steady background || { kill "$other"; fail "the game in the background does not halt"; }
sleep 2 # the halt holds for a while: nothing may change in these 2 s
grab_area "$zk_work/background-later.png"
kill "$other" 2>/dev/null
same "$zk_work/background.png" "$zk_work/background-later.png" "the game in the background"
xdotool windowactivate --sync "$graphics" 2>/dev/null
wait_for "$zk_deadline" differs_from "$zk_work/background.png" ||
  fail "the game did not run again with the focus back"

xdotool key --delay 30 ctrl+q
zk_wait_exit "$zk_deadline" "zanto-korvelim after Ctrl+Q"
[ "$zk_status" -eq 0 ] || fail "zanto-korvelim ended with status $zk_status"
echo "fullscreen and pause window test passed"
