#!/usr/bin/env bash
# The game ended from outside during a recording (Ctrl+R): its display killed, or SIGTERM, SIGHUP
# or SIGINT sent to it. Each time the recording is closed first, as Ctrl+R would close it: the
# script holds what was played and its companion is written beside it, so that the script
# replays alone, from the game's start. A lost display ends with status 1, a signal by the signal.
# Each case starts a server of its own, since one case kills it.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"
unset ZK_TEST_DISPLAY
game="$ZK_BINARY_DIR/app/zanto-korvelim"
replay="$ZK_BINARY_DIR/tools/zanto-replay"
require "$game" "$replay"

# how the game is ended, and the exit status that follows
cases=(
  "display 1"
  "TERM $((128 + 15))"
  "HUP $((128 + 1))"
  "INT $((128 + 2))"
)
recorded_key() { grep -qx 'VEXLO_KBD(49);' "$dir/VEXLO.SCR" 2>/dev/null; }
for entry in "${cases[@]}"; do
  read -r end expected_status <<<"$entry"
  dir="$zk_work/$end"
  mkdir "$dir"
  zk_xvfb_start "$dir" || fail "$end: could not start Xvfb"
  # With job control the game gets SIGINT at its default, as from a terminal: a shell without it
  # starts background jobs with SIGINT ignored.
  set -m
  (cd "$dir" && exec "$game") >"$zk_work/game.out" 2>"$zk_work/game.err" &
  zk_program_pid=$!
  set +m
  zk_graphics_window "$end"
  xdotool key --delay 30 ctrl+r
  xdotool type --delay 30 1
  wait_for "$zk_deadline" recorded_key || fail "$end: the recording holds no key 1"
  if [ "$end" = display ]; then
    kill "$zk_xvfb_pid"
    wait "$zk_xvfb_pid" 2>/dev/null
    zk_xvfb_pid=""
  else
    kill -s "$end" "$zk_program_pid"
  fi
  zk_wait_exit "$zk_deadline" "zanto-korvelim after $end"
  zk_xvfb_stop
  [ "$zk_status" -eq "$expected_status" ] ||
    fail "$end: zanto-korvelim ended with status $zk_status, not $expected_status"
  [ -s "$dir/VEXLO.SCR.session" ] || fail "$end: the recording left no companion VEXLO.SCR.session"
  # Replayed alone, the script plays the recorded session: its companion is taken, in silence.
  "$replay" --script "$dir/VEXLO.SCR" --png "$dir/replay.png" >"$dir/replay.out" 2>"$dir/replay.err" ||
    fail "$end: zanto-replay of the script failed: $(head -c 300 "$dir/replay.err")"
  [ ! -s "$dir/replay.err" ] || fail "$end: zanto-replay said: $(head -c 300 "$dir/replay.err")"
done
echo "recording survives its end test passed"
