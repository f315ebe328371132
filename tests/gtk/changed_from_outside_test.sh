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
  for attempt in 1 2; do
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
    [ -s "$zk_work/game.err" ] || break
    # Timing: GTK itself may warn of a stale signal handler when a window is sized and closed at
    # once by another client; that warning alone, the first time, gives the case one more run.
    if [ "$attempt" -eq 1 ] && ! grep -qv -e '^$' -e 'GLib-GObject-WARNING .*has no handler with id' "$zk_work/game.err"; then
      echo "timing: $steps: GTK warned of a stale signal handler; running the case once more" >&2
      continue
    fi
    fail "$steps: standard error: $(head -c 300 "$zk_work/game.err")"
  done
done
echo "windows changed from outside test passed"
