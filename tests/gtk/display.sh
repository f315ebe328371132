# Shared by the real-window tests: a display of the test's own, and bounded waits.
# Sourced; expects ZK_BINARY_DIR. Every wait gives up after its timeout.
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"

zk_program_pid=""
zk_work="$(mktemp -d)"
# The game keeps its hall of fame and settings under these (and the sound server its own
# configuration): never the home of whoever runs the tests.
export XDG_DATA_HOME="$zk_work/xdg-data" XDG_CONFIG_HOME="$zk_work/xdg-config"
# A sound output that is always there and silent (OpenAL Soft's null one): a test machine may have
# no sound server, and the game would say so on standard error, which the tests read. A test of
# sound without a server chooses its own.
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"

zk_cleanup() {
  [ -n "$zk_program_pid" ] && kill "$zk_program_pid" 2>/dev/null
  zk_xvfb_stop
  rm -rf "$zk_work"
}
trap zk_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for f in "$zk_work"/*.out "$zk_work"/*.err; do
    [ -s "$f" ] && { echo "--- $f" >&2; tail -n 20 "$f" >&2; }
  done
  exit 1
}

# How long a test waits for what it needs (a window mapped, a size taken, a file written, a program
# ended): generous, since a loaded or two-core machine under the sanitizers is many times slower
# than an idle one, and a passing test never waits it out.
zk_deadline=120

# wait_for SECONDS COMMAND...: true once COMMAND succeeds, false after SECONDS.
wait_for() {
  local deadline=$(($(date +%s%N) + $1 * 1000000000))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "$(date +%s%N)" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}

# require PROGRAM...: fails unless each is there to run.
require() {
  local program
  for program in "$@"; do
    [ -x "$program" ] || fail "no $program"
  done
}

# The display that the test's set-up (on_own_display.sh) started for it, or else a private Xvfb
# started here: never the DISPLAY the test was given, which may be someone's desktop.
zk_start_display() {
  unset WAYLAND_DISPLAY
  export NO_AT_BRIDGE=1
  if [ -n "${ZK_TEST_DISPLAY:-}" ]; then
    export DISPLAY="$ZK_TEST_DISPLAY"
    xdpyinfo >/dev/null 2>&1 || fail "the test's display $DISPLAY does not answer"
    return 0
  fi
  zk_xvfb_start "$zk_work" || fail "could not start Xvfb"
}

# The X window id of the mapped window with exactly this title.
window_of() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window_of "$1")" ]; }

# client_area WINDOW: sets X, Y (on the screen), WIDTH and HEIGHT of the window's own area,
# inside any frame a window manager put around it. (xdotool's getwindowgeometry adds the frame's
# offset once more under a reparenting window manager.)
client_area() {
  local info
  info=$(xwininfo -id "$1") || fail "no window $1"
  X=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
  Y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
  WIDTH=$(awk '/^ *Width:/ {print $2}' <<<"$info")
  HEIGHT=$(awk '/^ *Height:/ {print $2}' <<<"$info")
}

# zk_graphics_window NAME: waits for the graphics window of the program started last and focuses
# it; sets graphics, menu_height and the drawing area's place on the screen, area_x and area_y.
zk_graphics_window() {
  wait_for "$zk_deadline" has_window "VEXLO Graphics" || fail "$1: no window \"VEXLO Graphics\""
  graphics=$(window_of "VEXLO Graphics")
  local X Y WIDTH HEIGHT
  client_area "$graphics"
  [ "$WIDTH" -eq 601 ] || fail "$1: graphics window is $WIDTH wide, not 601"
  menu_height=$((HEIGHT - 501))
  [ "$menu_height" -gt 0 ] || fail "$1: no room for a menu bar (height $HEIGHT)"
  area_x=$X
  area_y=$((Y + menu_height))
  xdotool windowfocus --sync "$graphics"
}

# click COLUMN ROW: a left click at a pixel of the drawing area of the graphics window found last;
# kit (x, y) is (COLUMN - 300, 250 - ROW).
click() { xdotool mousemove --window "$graphics" "$1" $((menu_height + $2)) click 1; }

# freeze_calendar TIME: start_frozen then runs programs with the calendar clock stopped at TIME
# (UTC), for a game that seeds its generator from it. Only the calendar clock: GLib's timers run
# on the monotonic one and must keep real time.
freeze_calendar() {
  command -v faketime >/dev/null || fail "no faketime (Debian package faketime)"
  export TZ=UTC
  zk_frozen="$1"
  zk_frozen_preload=$(faketime -f "$1" printenv LD_PRELOAD) || fail "faketime gives no preload library"
}

# start_frozen NAME PROGRAM [ARGS...]: starts it under the frozen calendar clock, its output in
# $zk_work/NAME.out and .err, and waits for its graphics window (zk_graphics_window). The preload
# is given directly rather than through the faketime wrapper, which forks, so that the pid waited
# for and killed is the program's own. ASan wants to come first among the libraries; the preload
# is harmless to it.
start_frozen() {
  local name="$1"
  shift
  env LD_PRELOAD="$zk_frozen_preload" FAKETIME="$zk_frozen" FAKETIME_DONT_FAKE_MONOTONIC=1 \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
    "$@" >"$zk_work/$name.out" 2>"$zk_work/$name.err" &
  zk_program_pid=$!
  zk_graphics_window "$name"
}

# Waits for the program started last to end within SECONDS (fails otherwise) and sets
# zk_status to its exit status. Call it directly, not in $(...): only this shell can reap it.
zk_wait_exit() {
  wait_for "$1" bash -c "! [ -d /proc/$zk_program_pid ] || grep -q '^State:.*Z' /proc/$zk_program_pid/status" ||
    fail "$2 did not end within $1 s"
  zk_status=0
  wait "$zk_program_pid" || zk_status=$?
  zk_program_pid=""
}

# quit_program NAME: Ctrl+Q to the graphics window; the program started last must end on it, with
# status 0.
quit_program() {
  xdotool windowfocus --sync "$graphics"
  xdotool key --delay 30 ctrl+q
  zk_wait_exit "$zk_deadline" "$1 after Ctrl+Q"
  [ "$zk_status" -eq 0 ] || fail "$1 ended with status $zk_status"
}
