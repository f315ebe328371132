#!/usr/bin/env bash
# The game's windows changed by another X client: the text window destroyed outright (xdotool
# windowclose destroys the X window), the graphics window sized to 1 x 1 and back. The game goes
# on, with nothing on standard error (no GLib or GTK warning), and ends as after a close.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"
game="$ZK_BINARY_DIR/app/zanto-korvelim"
[ -x "$game" ] || fail "no $game"
zk_start_display

# what another client does, as xdotool steps on the windows: TEXT and GRAPHICS stand for them
cases=(
  "windowclose TEXT"
  "windowsize GRAPHICS 1 1;windowsize GRAPHICS 700 600"
  "windowclose TEXT;windowsize GRAPHICS 1 1;windowsize GRAPHICS 1 700"
)
# The text window, mapped or not (the game may keep it hidden).
text_window() { xdotool search --name '^VEXLO Text$' 2>/dev/null | head -n 1; }
has_text_window() { [ -n "$(text_window)" ]; }
for steps in "${cases[@]}"; do
  (cd "$zk_work" && exec "$game") >"$zk_work/game.out" 2>"$zk_work/game.err" &
  zk_program_pid=$!
  wait_for "$zk_deadline" has_window "VEXLO Graphics" || fail "$steps: no window \"VEXLO Graphics\""
  graphics=$(window_of "VEXLO Graphics")
  wait_for "$zk_deadline" has_text_window || fail "$steps: no window \"VEXLO Text\""
  text=$(text_window)
  IFS=';' read -r -a list <<<"$steps"
  for step in "${list[@]}"; do
    step="${step//GRAPHICS/$graphics}"
    # shellcheck disable=SC2086
    xdotool ${step//TEXT/$text} 2>/dev/null
  done
  # The steps reach the game in their order and the close after them: its clean end, with nothing
  # on standard error, shows it went through them all (no pause between them is needed).
  kill -0 "$zk_program_pid" 2>/dev/null || fail "$steps: the game ended"
  xdotool windowclose "$graphics"
  zk_wait_exit "$zk_deadline" "zanto-korvelim after: $steps"
  [ "$zk_status" -eq 0 ] || fail "$steps: zanto-korvelim ended with status $zk_status"
  [ ! -s "$zk_work/game.err" ] || fail "$steps: standard error: $(head -c 300 "$zk_work/game.err")"
done
echo "windows changed from outside test passed"
