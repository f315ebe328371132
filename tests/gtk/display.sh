# Shared by the real-window tests: a display to run on, and bounded waits.
# Sourced; expects ZK_BINARY_DIR. Every wait gives up after its timeout.

zk_xvfb_pid=""
zk_program_pid=""
zk_work="$(mktemp -d)"

zk_cleanup() {
  [ -n "$zk_program_pid" ] && kill "$zk_program_pid" 2>/dev/null
  [ -n "$zk_xvfb_pid" ] && kill "$zk_xvfb_pid" 2>/dev/null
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

# wait_for SECONDS COMMAND...: true once COMMAND succeeds, false after SECONDS.
wait_for() {
  local deadline=$(($(date +%s%N) + $1 * 1000000000))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "$(date +%s%N)" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}

# Uses the given DISPLAY, or starts a private Xvfb on a free display number.
zk_start_display() {
  unset WAYLAND_DISPLAY
  export NO_AT_BRIDGE=1
  if [ -n "${DISPLAY:-}" ]; then
    xdpyinfo >/dev/null 2>&1 || wait_for 10 xdpyinfo || fail "DISPLAY $DISPLAY does not answer"
    return 0
  fi
  local n
  for n in $(seq 160 220); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$zk_work/xvfb.log" 2>&1 &
    zk_xvfb_pid=$!
    export DISPLAY=":$n"
    if wait_for 10 xdpyinfo; then return 0; fi
    kill "$zk_xvfb_pid" 2>/dev/null
    zk_xvfb_pid=""
  done
  unset DISPLAY
  fail "could not start Xvfb"
}

# The X window id of the mapped window with exactly this title.
window_of() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window_of "$1")" ]; }

# Waits for the program started last to end within SECONDS (fails otherwise) and sets
# zk_status to its exit status. Call it directly, not in $(...): only this shell can reap it.
zk_wait_exit() {
  wait_for "$1" bash -c "! [ -d /proc/$zk_program_pid ] || grep -q '^State:.*Z' /proc/$zk_program_pid/status" ||
    fail "$2 did not end within $1 s"
  zk_status=0
  wait "$zk_program_pid" || zk_status=$?
  zk_program_pid=""
}
