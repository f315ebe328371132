#!/usr/bin/env bash
# vexlo-run: the game run through it gives zanto-replay's trace and pictures for the same script
# and time; runs end by themselves or at --max-events; the program's exit status comes through;
# bad arguments and files give status 2, a missing program 127.
set -u

run="${ZK_BINARY_DIR:?}/tools/vexlo-run"
replay="$ZK_BINARY_DIR/tools/zanto-replay"
game="$ZK_BINARY_DIR/app/zanto-korvelim"
ball="$ZK_BINARY_DIR/examples/bouncing_ball"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The title, PLAY GAME, a truck chosen, a shot and some play.
script="$work/play.scr"
printf 'VEXLO_PERIODIC(97);\nVEXLO_MOUSE(0, -110);\nVEXLO_PERIODIC(5);\nVEXLO_KBD(50);\nVEXLO_MOUSE(40, 120);\nVEXLO_PERIODIC(30);\n' >"$script"

if [ -x "$game" ]; then
  for side in replay run; do
    mkdir -p "$work/$side"
  done
  (cd "$work/replay" && "$replay" --time 4242 --script "$script" --trace trace.txt \
    --png final.png --text-png text.png --frames frames) || fail "zanto-replay failed"
  status=0
  (cd "$work/run" && "$run" --time 4242 --script "$script" --trace trace.txt --png final.png \
    --text-png text.png --frames frames -- "$game") || status=$?
  [ "$status" -eq 0 ] || fail "vexlo-run on the game: exit $status"
  for f in trace.txt final.png text.png; do
    cmp -s "$work/replay/$f" "$work/run/$f" || fail "the game's $f differs from zanto-replay's"
  done
  diff -rq "$work/replay/frames" "$work/run/frames" >/dev/null ||
    fail "the game's frames differ from zanto-replay's"
  [ "$(ls "$work/run/frames" | wc -l)" -gt 100 ] || fail "too few frames from vexlo-run"
fi

# An animation without a script ends at --max-events: the next event is the quit.
status=0
"$run" --max-events 30 --trace "$work/ball.trace" -- "$ball" || status=$?
[ "$status" -eq 0 ] || fail "bouncing ball with --max-events: exit $status"
tail -n 1 "$work/ball.trace" | grep -qx '# event 31 QUIT 0 0 0' ||
  fail "bouncing ball did not end at its 31st event: $(tail -n 1 "$work/ball.trace")"

# expect STATUS MESSAGE-START ARGS...: exit status and the first line on standard error.
expect() {
  local want="$1" message="$2"
  shift 2
  local status=0
  "$run" "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
  [ "$status" -eq "$want" ] || fail "vexlo-run $*: exit $status, expected $want"
  if [ -n "$message" ]; then
    head -n 1 "$work/err" | grep -q "^vexlo-run: $message" ||
      fail "vexlo-run $*: said \"$(head -n 1 "$work/err")\", not \"vexlo-run: $message...\""
  fi
}
expect 2 "no -- before the program" --time 5 "$ball"
expect 2 "no program after --" --time 5 --
expect 2 "unknown argument --colour" --colour 5 -- "$ball"
expect 2 "--time needs a whole number" --time soon -- "$ball"
expect 127 "cannot run $work/none" -- "$work/none"
expect 2 "cannot read $work/missing.scr" --script "$work/missing.scr" -- "$ball"
expect 2 "cannot write $work/no/such/dir/p.png" --png "$work/no/such/dir/p.png" -- "$ball"
# The program's own status comes through.
expect 7 "" -- sh -c 'exit 7'

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "vexlo-run test passed"
