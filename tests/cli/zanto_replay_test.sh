#!/usr/bin/env bash
# zanto-replay: a scripted run to PLAY GAME and its outputs, runs that end by themselves, and
# the exit status 2 for bad arguments and files.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

replay="${ZK_BINARY_DIR:?}/tools/zanto-replay"
draw="${ZK_BINARY_DIR:?}/tools/vexlo-draw"

# 41 intro ticks and 56 title steps put the title screen up; then PLAY GAME and a little play.
script="$work/title_then_play.scr"
printf 'VEXLO_PERIODIC(97);\nVEXLO_MOUSE(0, -110);\nVEXLO_PERIODIC(5);\n' >"$script"

# Run from an empty directory: nothing but the requested outputs may appear in it.
run_dir="$work/run"
mkdir "$run_dir"
(cd "$run_dir" && "$replay" --time 1234 --script "$script" --trace trace.txt --png final.png \
  --frames frames --text-png text.png)
status=$?
[ "$status" -eq 0 ] || fail "scripted run: exit $status, expected 0"
for f in trace.txt final.png text.png frames/event-000001.png; do
  [ -s "$run_dir/$f" ] || fail "scripted run: $f missing or empty"
done
extra="$(cd "$run_dir" && ls -A | grep -vxE 'trace.txt|final.png|text.png|frames')"
[ -z "$extra" ] || fail "scripted run wrote more than asked: $extra"

# 103 scripted events, then the quit that follows the script's end. A frame after every handled
# event that the program comes back from: not after the quit.
events="$(grep -c '^# event ' "$run_dir/trace.txt")"
[ "$events" -eq 104 ] || fail "trace: $events event markers, expected 104"
grep -qx '# event 98 MOUSE 0 -110 0' "$run_dir/trace.txt" || fail "trace: no PLAY GAME click"
[ "$(tail -n +1 "$run_dir/trace.txt" | grep '^# event ' | tail -1)" = '# event 104 QUIT 0 0 0' ] ||
  fail "trace: the last event is not the quit"
[ "$(head -1 "$run_dir/trace.txt")" = 'rectangle 0 300 250 -300 -250 0' ] ||
  fail "trace: does not start with the start-up's clearing rectangle"
frames="$(ls "$run_dir/frames" | wc -l)"
[ "$frames" -eq 103 ] || fail "frames: $frames files, expected 103"
[ -s "$run_dir/frames/event-000103.png" ] || fail "frames: event-000103.png missing"
# The play phase's passes draw the frame's score box: the game really started.
awk '/^# event 99 /,0' "$run_dir/trace.txt" | grep -q '^text ' ||
  fail "trace: no text drawn in the play phase"

# Re-drawing the whole trace gives the same picture: nothing but the drawing calls made it.
if "$draw" --png "$work/redrawn.png" "$run_dir/trace.txt" >/dev/null; then
  same_pixels "$work/redrawn.png" "$run_dir/final.png" || fail "vexlo-draw of the trace differs from --png"
else
  fail "vexlo-draw could not re-draw the trace"
fi
# The last frame is the picture after the last scripted event; the final one adds the quit's pass.
awk '/^# event 104 /{exit} {print}' "$run_dir/trace.txt" >"$work/upto103.txt"
"$draw" --png "$work/frame103.png" "$work/upto103.txt" >/dev/null &&
  same_pixels "$work/frame103.png" "$run_dir/frames/event-000103.png" ||
  fail "frame 103 is not the picture after event 103"

# The same calendar time gives the same run.
(cd "$run_dir" && "$replay" --time 1234 --script "$script" --png again.png)
same_pixels "$run_dir/final.png" "$run_dir/again.png" || fail "same --time gave a different picture"

# Without a script only ticks arrive: --max-events ends the run, with a quit as the next event.
"$replay" --max-events 50 --trace "$work/ticks.txt"
status=$?
[ "$status" -eq 0 ] || fail "tick run: exit $status, expected 0"
[ "$(grep -c '^# event ' "$work/ticks.txt")" -eq 51 ] || fail "tick run: not 50 events and a quit"
[ "$(grep '^# event ' "$work/ticks.txt" | sed -n 1p)" = '# event 1 PERIODIC 0 0 0' ] ||
  fail "tick run: the first event is not a tick"
[ "$(grep '^# event ' "$work/ticks.txt" | tail -1)" = '# event 51 QUIT 0 0 0' ] ||
  fail "tick run: does not end with a quit"

# A script that opens the File menu stops the animation; once the script is spent no event can
# come, and the run ends there instead of hanging.
printf 'VEXLO_PERIODIC(97);\nVEXLO_MOUSE(0, -110);\nVEXLO_MOUSE(-200, 240);\n' >"$work/menu.scr"
timeout 60 "$replay" --script "$work/menu.scr" --trace "$work/menu.txt"
status=$?
[ "$status" -eq 0 ] || fail "menu run: exit $status, expected 0"
[ "$(grep -c '^# event ' "$work/menu.txt")" -eq 100 ] || fail "menu run: not 99 events and a quit"

# A key's code is written as a signed number.
printf 'VEXLO_KBD(49);\n' >"$work/key.scr"
"$replay" --script "$work/key.scr" --trace "$work/key.txt"
grep -qx '# event 1 KBD 0 0 49' "$work/key.txt" || fail "key event marker"

# A run stops only where it was asked to: the script's end, a quit, --max-events. Anything else
# says so in one line on standard error, with a status of its own.
# stops_with STATUS MESSAGE ARGS...: the exit status and the whole of standard error.
stops_with() {
  local want="$1" message="$2"
  shift 2
  local status=0
  "$replay" "$@" --trace "$work/stop.txt" >/dev/null 2>"$work/stop.err" || status=$?
  [ "$status" -eq "$want" ] || fail "$*: exit $status, expected $want"
  [ "$(cat "$work/stop.err")" = "$message" ] ||
    fail "$*: said \"$(cat "$work/stop.err")\", not \"$message\""
}
printf 'VEXLO_PERIODIC(3);\nFOO(1);\nVEXLO_PERIODIC(3);\n' >"$work/bad.scr"
stops_with 1 "zanto-replay: cannot read line 2 of script file $work/bad.scr: FOO(1);" \
  --script "$work/bad.scr"
[ "$(grep -c '^# event ' "$work/stop.txt")" -eq 4 ] || fail "bad line: not 3 ticks and a quit"
# The game asks for no further input: such a line is one it cannot read either.
printf '\n\nVEXLO_INPUT_KEY_PRESS(65);\n' >"$work/input.scr"
stops_with 1 "zanto-replay: cannot read line 3 of script file $work/input.scr: VEXLO_INPUT_KEY_PRESS(65);" \
  --script "$work/input.scr"
stops_with 0 "" --script "$work/menu.scr"
stops_with 0 "" --max-events 20
# Without a script or --max-events the game would animate for ever: the cut says so.
stops_with 3 "zanto-replay: the run stopped after 100000 events; give --max-events N for another end"
[ "$(grep -c '^# event ' "$work/stop.txt")" -eq 100001 ] || fail "cut run: not 100000 events and a quit"

# Exit 2 with one line for bad arguments and unusable files.
expect_usage_error() {
  local what="$1"
  shift
  local err
  err="$("$replay" "$@" 2>&1 >/dev/null)"
  local status=$?
  [ "$status" -eq 2 ] || fail "$what: exit $status, expected 2"
  [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "$what: not one line: $err"
  case "$err" in
    "zanto-replay: "*) ;;
    *) fail "$what: message does not start with 'zanto-replay: ': $err" ;;
  esac
}
expect_usage_error "unknown option" --bogus
expect_usage_error "missing value" --time
expect_usage_error "time not a number" --time soon
expect_usage_error "max-events not a number" --max-events 10x
expect_usage_error "stray argument" script.scr
expect_usage_error "unreadable script" --script "$work/no-such.scr"
expect_usage_error "script is a directory" --script "$work"
expect_usage_error "unwritable png" --png "$work/no-such-dir/final.png"
expect_usage_error "unwritable trace" --trace "$work/no-such-dir/trace.txt"
expect_usage_error "frames is a file" --frames "$script"
[ ! -e "$work/no-such-dir" ] || fail "a failed run created a directory"

finish "all zanto-replay checks passed"
