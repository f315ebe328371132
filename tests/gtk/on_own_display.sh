#!/usr/bin/env bash
# Runs one real-window test on an X server of its own, never on the display it was given.
#
#   on_own_display.sh [--desktop] COMMAND...
#
# --desktop: the test's display as on a desktop, with a window manager (openbox) framing the
# windows; and beside it another display, standing for the user's session, where the game is
# already open and which is the DISPLAY the test is given. The test must leave that game alone.
# Expects ZK_BINARY_DIR (the game) for --desktop.
set -u
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$root/scripts/lib/xvfb.sh"

desktop=0
if [ "${1:-}" = "--desktop" ]; then
  desktop=1
  shift
fi
[ $# -gt 0 ] || { echo "usage: on_own_display.sh [--desktop] COMMAND..." >&2; exit 2; }

work="$(mktemp -d)"
other_xvfb=""
other_wm=""
other_game=""
cleanup() {
  zk_xvfb_stop
  [ -n "$other_game" ] && kill "$other_game" 2>/dev/null
  [ -n "$other_wm" ] && kill "$other_wm" 2>/dev/null
  [ -n "$other_xvfb" ] && kill "$other_xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

if [ "$desktop" -eq 1 ]; then
  game="${ZK_BINARY_DIR:?}/app/zanto-korvelim"
  mkdir "$work/session" "$work/session-game"
  zk_xvfb_start "$work/session" || exit 1
  zk_window_manager_start "$work/session" || exit 1
  other_xvfb=$zk_xvfb_pid
  other_wm=$zk_wm_pid
  zk_xvfb_pid=""
  zk_wm_pid=""
  session_display=$DISPLAY
  (cd "$work/session-game" && exec "$game") >"$work/session-game.out" 2>&1 &
  other_game=$!
  for _ in $(seq 1 1200); do
    xdotool search --onlyvisible --name '^VEXLO Graphics$' >/dev/null 2>&1 && break
    sleep 0.1
  done
  if ! xdotool search --onlyvisible --name '^VEXLO Graphics$' >/dev/null 2>&1; then
    echo "the game on the session's display $DISPLAY did not open its window within 120 s:" >&2
    cat "$work/session-game.out" >&2
    exit 1
  fi
fi

mkdir "$work/own"
zk_xvfb_start "$work/own" || exit 1
if [ "$desktop" -eq 1 ]; then
  zk_window_manager_start "$work/own" || exit 1
fi
# The display the test owns; display.sh runs on it rather than starting another.
export ZK_TEST_DISPLAY="$DISPLAY"

if [ "$desktop" -eq 1 ]; then
  # As in a desktop session, the given DISPLAY is the session's; the test must not use it.
  DISPLAY="$session_display" "$@"
else
  "$@"
fi
status=$?

if [ "$desktop" -eq 1 ]; then
  if ! kill -0 "$other_game" 2>/dev/null; then
    echo "FAIL: the game open on the session's display $session_display ended during the test" >&2
    status=1
  elif [ -e "$work/session-game/VEXLO.SCR" ]; then
    echo "FAIL: the game on the session's display was sent keys (it wrote VEXLO.SCR)" >&2
    status=1
  fi
fi
exit "$status"
