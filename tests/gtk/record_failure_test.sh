#!/usr/bin/env bash
# Ctrl+R where the script cannot be written, in the real window: one clear line on standard error
# each time, and the recording is not on (a second Ctrl+R tries again instead of stopping a
# recording). Read-only directories are tried as a normal user: root writes anywhere.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"
game="$ZK_BINARY_DIR/app/zanto-korvelim"
[ -x "$game" ] || fail "no $game"
zk_start_display
chmod 755 "$zk_work"

as_user=(env)
if [ "$(id -u)" -eq 0 ]; then
  # With a home of its own, as a user has: the libraries keep their settings and caches there
  # (the sound server's client, fontconfig when the system's cache is out of date for a moment)
  # and complain on standard error when they cannot.
  mkdir -m 777 "$zk_work/nobody-home"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$zk_work/nobody-home"
    XDG_CACHE_HOME="$zk_work/nobody-home/.cache" XDG_CONFIG_HOME="$zk_work/nobody-home/.config")
  "${as_user[@]}" test -x "$game" || as_user=()
fi

# Conditions to wait for, read again on each try (a "$(...)" in wait_for's arguments is read once).
has_focus() { [ "$(xdotool getwindowfocus)" = "$1" ]; }
# lines_are COUNT LINE FILE
lines_are() { [ "$(grep -cxF "$2" "$3")" -eq "$1" ]; }

run_case() {
  local name="$1" reason="$2"
  shift 2
  local dir="$zk_work/$name"
  # Each case's user keeps its own configuration (the sound server makes one): directories of
  # its own, which another user's run cannot have taken.
  local xdg="$zk_work/$name-xdg"
  mkdir -p "$xdg/data" "$xdg/config"
  chmod 1777 "$xdg/data" "$xdg/config"
  (cd "$dir" && XDG_DATA_HOME="$xdg/data" XDG_CONFIG_HOME="$xdg/config" exec "$@" "$game") \
    >"$zk_work/$name.out" 2>"$zk_work/$name.err" &
  zk_program_pid=$!
  wait_for "$zk_deadline" has_window "VEXLO Graphics" || fail "$name: no window \"VEXLO Graphics\""
  local graphics
  graphics=$(window_of "VEXLO Graphics")
  xdotool windowfocus --sync "$graphics"
  local line="zanto-korvelim: Cannot open script file VEXLO.SCR for writing: $reason"
  xdotool key --delay 30 ctrl+r
  wait_for "$zk_deadline" grep -qxF "$line" "$zk_work/$name.err" || fail "$name: no line '$line' after Ctrl+R"
  # The failure has opened the text window with its message. The keys go to the graphics window
  # again, once the new window has settled: a focus moving in the middle of Ctrl+R would release
  # the Ctrl the graphics window saw go down.
  wait_for "$zk_deadline" has_window "VEXLO Text" || fail "$name: the text window did not open with the message"
  sleep 0.5
  xdotool windowfocus --sync "$graphics"
  wait_for "$zk_deadline" has_focus "$graphics" || fail "$name: no focus for the keys"
  xdotool key --delay 30 ctrl+r
  wait_for "$zk_deadline" lines_are 2 "$line" "$zk_work/$name.err" ||
    fail "$name: a second Ctrl+R did not try again (was a recording on?)"
  xdotool key --delay 30 ctrl+q
  zk_wait_exit "$zk_deadline" "zanto-korvelim ($name)"
  [ "$zk_status" -eq 0 ] || fail "$name: exit status $zk_status"
  [ "$(wc -l <"$zk_work/$name.err")" -eq 2 ] || fail "$name: more on standard error than the two lines"
  [ ! -f "$dir/VEXLO.SCR" ] || fail "$name: a script file was written"
}

mkdir -p "$zk_work/directory/VEXLO.SCR"
run_case directory "Is a directory" env

if [ "${#as_user[@]}" -eq 0 ]; then
  echo "SKIP: read-only directory: cannot run the game as a normal user here"
else
  mkdir "$zk_work/read-only"
  chmod 555 "$zk_work/read-only"
  run_case read-only "Permission denied" "${as_user[@]}"
fi
echo "record failure test passed"
