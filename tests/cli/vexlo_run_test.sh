#!/usr/bin/env bash
# vexlo-run: the game run through it gives zanto-replay's trace and pictures for the same script
# and time; runs end by themselves or at --max-events; the program's exit status comes through;
# bad arguments and files give status 2, a missing program 127.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

run="${ZK_BINARY_DIR:?}/tools/vexlo-run"
replay="$ZK_BINARY_DIR/tools/zanto-replay"
game="$ZK_BINARY_DIR/app/zanto-korvelim"
ball="$ZK_BINARY_DIR/examples/bouncing_ball"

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
  cmp -s "$work/replay/trace.txt" "$work/run/trace.txt" ||
    fail "the game's trace.txt differs from zanto-replay's"
  for f in final.png text.png; do
    same_pixels "$work/replay/$f" "$work/run/$f" || fail "the game's $f differs from zanto-replay's"
  done
  same_frames "$work/replay/frames" "$work/run/frames" ||
    fail "the game's frames differ from zanto-replay's"
  [ "$(ls "$work/run/frames" | wc -l)" -gt 100 ] || fail "too few frames from vexlo-run"
fi

# An animation without a script ends at --max-events: the next event is the quit.
status=0
"$run" --max-events 30 --trace "$work/ball.trace" -- "$ball" || status=$?
[ "$status" -eq 0 ] || fail "bouncing ball with --max-events: exit $status"
tail -n 1 "$work/ball.trace" | grep -qx '# event 31 QUIT 0 0 0' ||
  fail "bouncing ball did not end at its 31st event: $(tail -n 1 "$work/ball.trace")"

# A script line the program's reader cannot read ends the run there, in one line and exit 1;
# without --max-events a script's run is never cut.
printf 'VEXLO_PERIODIC(3);\nVEXLO_MOUSE(1, 2);\nVEXLO_QUIT(0);\n' >"$work/bad.scr"
status=0
"$run" --script "$work/bad.scr" --trace "$work/bad.trace" -- "$ball" 2>"$work/bad.err" || status=$?
[ "$status" -eq 1 ] || fail "unreadable script line: exit $status, expected 1"
[ "$(cat "$work/bad.err")" = "vexlo-run: cannot read line 3 of script file $work/bad.scr: VEXLO_QUIT(0);" ] ||
  fail "unreadable script line: said \"$(cat "$work/bad.err")\""
[ "$(grep -c '^# event ' "$work/bad.trace")" -eq 5 ] || fail "unreadable script line: not 4 events and a quit"
printf 'VEXLO_PERIODIC(150000);\n' >"$work/long.scr"
status=0
"$run" --script "$work/long.scr" --trace "$work/long.trace" -- "$ball" 2>"$work/long.err" || status=$?
[ "$status" -eq 0 ] && [ ! -s "$work/long.err" ] || fail "long script: exit $status, $(cat "$work/long.err")"
[ "$(grep -c '^# event ' "$work/long.trace")" -eq 150001 ] || fail "long script was cut"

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
expect 2 "no program to run" --time 5 --
expect 2 "no program to run" --time=5
expect 2 "unknown option --colour" --colour 5 -- "$ball"
expect 2 "option --time needs a whole number" --time soon -- "$ball"
expect 2 "option --time given twice" --time 5 --time=6 -- "$ball"
expect 2 "option --max-events needs a whole number of at least 0" --max-events=-1 -- "$ball"
expect 2 "option --trace needs a file name" --trace= -- "$ball"
# Like its siblings: --help and --version, values after an equals sign, and the first operand
# ending the options (the program's own options are its own).
expect 0 "" --help
grep -q '^Usage: vexlo-run \[OPTION\]\.\.\. \[--\] PROGRAM' "$work/out" || fail "vexlo-run --help: $(head -n 1 "$work/out")"
for option in --time= --script= --trace= --png= --frames= --text-png= --max-events=; do
  grep -q -- "^  $option" "$work/out" || fail "vexlo-run --help lacks $option"
done
# vexlo-run(1) renders without a warning and describes every option the help lists.
page="${ZK_SOURCE_DIR:?}/data/man/vexlo-run.1"
if command -v man >/dev/null; then
  warnings="$(LC_ALL=C MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "man --warnings vexlo-run.1: $warnings"
fi
for option in $(sed -n 's/^  --\([a-z-]*\).*/\1/p' "$work/out"); do
  item=".It Fl $(printf '%s' "-$option" | sed 's/-/\\-/g')"
  awk -v item="$item" 'index($0, item) == 1 && (length($0) == length(item) ||
    substr($0, length(item) + 1, 1) == " ") { found = 1 } END { exit !found }' "$page" ||
    fail "vexlo-run.1 does not describe --$option"
done
expect 0 "" --version
grep -q '^vexlo-run (Zanto Korvelim) ' "$work/out" || fail "vexlo-run --version: $(cat "$work/out")"
expect 0 "" --time=5 --max-events=3 sh -c '[ "$VEXLO_RUN_TIME" = 5 ] && [ "$VEXLO_RUN_MAX_EVENTS" = 3 ]'
expect 0 "" sh -c 'exec "$@"' sh true --help
# An outer run's values do not leak into a run that leaves them at their defaults.
VEXLO_RUN_PNG="$work/outer.png" expect 0 "" sh -c '[ -z "${VEXLO_RUN_PNG+set}" ]'
# Without -- the first operand is the program: this ball runs and ends at its own limit.
status=0
"$run" --max-events=2 --trace="$work/ball2.trace" "$ball" || status=$?
[ "$status" -eq 0 ] && tail -n 1 "$work/ball2.trace" | grep -qx '# event 3 QUIT 0 0 0' ||
  fail "vexlo-run without --: exit $status, $(tail -n 1 "$work/ball2.trace" 2>/dev/null)"
expect 127 "cannot run $work/none" -- "$work/none"
expect 2 "cannot read $work/missing.scr" --script "$work/missing.scr" -- "$ball"
expect 2 "cannot write $work/no/such/dir/p.png" --png "$work/no/such/dir/p.png" -- "$ball"
# The program's own status comes through.
expect 7 "" -- sh -c 'exit 7'
# A picture asked of a program that never ran the kit is a failure, not an empty success; a
# program killed ends no run: nothing is put in place, nothing is left beside the target.
expect 1 "cannot write $work/none.png: the program ended before its run did" --png "$work/none.png" -- true
expect 143 "" --png "$work/killed.png" --trace "$work/killed.trace" -- sh -c 'kill -TERM $$'
leftovers="$(ls "$work" | grep -E '^(none|killed)' || true)"
[ -z "$leftovers" ] || fail "files left by failed runs: $leftovers"
# The kit refuses a run described wrongly in the environment through its start-up, as it refuses
# a missing display: the program decides its status.
status=0
VEXLO_WINDOW_SYSTEM=simulated VEXLO_RUN_TIME=soon "$ball" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] && grep -qx 'bouncing_ball: cannot open the headless run: VEXLO_RUN_TIME needs a whole number of seconds from 0 to 253402300799, not soon' "$work/err" ||
  fail "a bad VEXLO_RUN_TIME: exit $status, $(cat "$work/err")"

finish "vexlo-run test passed"
