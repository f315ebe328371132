# Private X servers for the real-window tests and benchmarks: the one way this project starts a
# display. Sourced (bash). Nothing here looks at the DISPLAY or WAYLAND_DISPLAY it was given.
#
#   zk_xvfb_start WORK_DIR      starts Xvfb and waits until it answers; sets DISPLAY (exported)
#                               and zk_xvfb_pid; returns non-zero, with the server's log on
#                               standard error, when it does not come up
#   zk_window_manager_start     starts openbox on DISPLAY and waits until it manages the screen;
#                               sets zk_wm_pid
#   zk_xvfb_stop                ends both

zk_xvfb_pid=""
zk_wm_pid=""
ZK_XVFB_SCREEN="1280x1024x24"

# The server picks the display number itself (-displayfd): it takes the first number whose lock
# it can create, so servers started at the same moment by other tests never collide, and it
# writes the number only once it accepts connections. -noreset: a program connecting while the
# last client leaves would otherwise be refused during the reset.
zk_xvfb_start() {
  local work="$1" number="" waited
  unset WAYLAND_DISPLAY
  export NO_AT_BRIDGE=1
  local log="$work/xvfb.log" number_file="$work/xvfb.display"
  : >"$number_file"
  Xvfb -displayfd 3 -screen 0 "$ZK_XVFB_SCREEN" -nolisten tcp -noreset 3>"$number_file" \
    >"$log" 2>&1 </dev/null &
  zk_xvfb_pid=$!
  for waited in $(seq 1 400); do
    # The number comes with its newline once the server is ready: read fails on a part line.
    read -r number <"$number_file" && [ -n "$number" ] && break
    number=""
    kill -0 "$zk_xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  case "$number" in
    '' | *[!0-9]*) number="" ;;
  esac
  if [ -z "$number" ]; then
    echo "Xvfb did not start (waited $((waited / 20)) s):" >&2
    cat "$log" >&2
    zk_xvfb_stop
    return 1
  fi
  export DISPLAY=":$number"
  if ! xdpyinfo >/dev/null 2>&1; then
    echo "Xvfb on $DISPLAY does not answer:" >&2
    cat "$log" >&2
    zk_xvfb_stop
    return 1
  fi
}

# A window manager as on a desktop: it reparents each window into a frame with a title bar.
zk_window_manager_start() {
  local work="$1" waited
  # Its startup command runs once it manages windows: a window mapped before that may be lost
  # (seen: never framed, never shown), though it already names itself on the root window.
  rm -f "$work/openbox.ready"
  openbox --sm-disable --startup "touch $work/openbox.ready" >"$work/openbox.log" 2>&1 </dev/null &
  zk_wm_pid=$!
  for waited in $(seq 1 200); do
    [ -e "$work/openbox.ready" ] && return 0
    kill -0 "$zk_wm_pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "openbox did not start on $DISPLAY:" >&2
  cat "$work/openbox.log" >&2
  return 1
}

zk_xvfb_stop() {
  [ -n "$zk_wm_pid" ] && kill "$zk_wm_pid" 2>/dev/null
  [ -n "$zk_xvfb_pid" ] && kill "$zk_xvfb_pid" 2>/dev/null && wait "$zk_xvfb_pid" 2>/dev/null
  zk_wm_pid=""
  zk_xvfb_pid=""
  return 0
}
