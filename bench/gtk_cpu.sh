#!/usr/bin/env bash
# CPU the game takes in its real window under Xvfb, from /proc/PID/stat: playing at night with lit
# windows at level 15, then halted (Ctrl+H), each over SECONDS (default 20), with how often the
# main thread woke. Also how long after its start the graphics window is mapped.
#
#   bench/gtk_cpu.sh GAME_BINARY [SECONDS]
#
# Needs Xvfb and xdotool (the test packages). Prints one line per phase.
set -u
game="$(readlink -f "$1")"
seconds="${2:-20}"
ticks_per_second=$(getconf CLK_TCK)
work="$(mktemp -d)"
. "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/xvfb.sh"
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  zk_xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT
zk_xvfb_start "$work" || exit 1

# Busy (user + system) clock ticks of the game so far.
busy() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
# Times the main thread has slept and been woken so far: a loop that wakes for nothing shows here
# long before it shows in clock ticks.
wakeups() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$game_pid/status"; }
# measure LABEL: the share of one core over the next `seconds`, and the wake-ups per second.
measure() {
  local before after woken
  before=$(busy)
  woken=$(wakeups)
  sleep "$seconds"
  after=$(busy)
  woken=$(($(wakeups) - woken))
  awk -v label="$1" -v t=$((after - before)) -v s="$seconds" -v hz="$ticks_per_second" \
    -v w="$woken" 'BEGIN { printf "%s: %d ticks in %d s = %.2f %% of one core, %.1f wake-ups/s\n",
                             label, t, s, 100 * t / (s * hz), w / s }'
}

cd "$work" || exit 1
start=$(date +%s%N)
"$game" >"$work/out" 2>&1 &
game_pid=$!
graphics=""
until [ -n "$graphics" ]; do
  graphics=$(xdotool search --onlyvisible --name '^VEXLO Graphics$' 2>/dev/null | head -n 1)
  [ -n "$graphics" ] || sleep 0.005
done
mapped=$(( ($(date +%s%N) - start) / 1000000 ))
echo "graphics window mapped after about $mapped ms (polled with xdotool)"
eval "$(xdotool getwindowgeometry --shell "$graphics")"
menu=$((HEIGHT - 501))
# click COLUMN ROW of the drawing area: kit (x, y) is (COLUMN - 300, 250 - ROW).
click() {
  xdotool mousemove --window "$graphics" "$1" $((menu + $2)) click 1
  sleep 0.3
}

sleep 12                # the intro, until the title screen takes clicks
click 300 360           # PLAY GAME
click 398 12            # Scenery
click 398 63            # Night
click 398 151           # Lit windows
click 398 173           # Resume
click 300 12            # Levels
click 300 85            # Level 15
# The pointer rests on the status line: a window that loses the focus (the pointer leaving it, on a
# display without a window manager) stops animating.
xdotool mousemove --window "$graphics" 5 $((menu + 495))
sleep 2
# ZK_GRAB="GRABBER FILE": a picture of the drawing area while playing, to see that the clicks
# took (GRABBER is the tests' zk-grab-window).
if [ -n "${ZK_GRAB:-}" ]; then
  read -r grabber file <<<"$ZK_GRAB"
  "$grabber" grab "$X" $((Y + menu)) 601 501 "$file" >/dev/null
fi
measure "playing, night, lit windows, level 15"
xdotool windowfocus --sync "$graphics" key ctrl+h
sleep 2
measure "halted"
