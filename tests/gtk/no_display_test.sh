# Without a display both windowed programs say so in one line and exit with status 1.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"

check() {
  local program="$1" expected_start="$2"
  [ -x "$program" ] || fail "no $program"
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$program" >"$zk_work/out" 2>"$zk_work/err" || status=$?
  [ "$status" -eq 1 ] || fail "$program exited with $status, not 1"
  [ ! -s "$zk_work/out" ] || fail "$program wrote to stdout"
  [ "$(wc -l <"$zk_work/err")" -eq 1 ] || fail "$program wrote $(wc -l <"$zk_work/err") lines, not 1"
  grep -q "^$expected_start" "$zk_work/err" || fail "$program said: $(cat "$zk_work/err")"
}

check "$ZK_BINARY_DIR/tools/vexlo-example" "vexlo-example: cannot open a display: "
check "$ZK_BINARY_DIR/app/zanto-korvelim" "zanto-korvelim: cannot open a display: "
echo "no display test passed"
