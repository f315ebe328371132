#!/usr/bin/env bash
# The kit's examples replayed headless with their recorded scripts: each must end on the picture
# recorded beside it (the event printer also on its text window and its printed events).
# ZK_RECORD_EXAMPLES=1 writes the pictures anew, for a change that is meant to alter them.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

run="${ZK_BINARY_DIR:?}/tools/vexlo-run"
examples="${ZK_SOURCE_DIR:?}/examples"

# same_picture ACTUAL EXPECTED: pixel for pixel.
same_picture() {
  if [ "${ZK_RECORD_EXAMPLES:-0}" = 1 ]; then
    cp "$1" "$2"
  elif ! same_pixels "$1" "$2"; then
    fail "$(basename "$2"): the replay ends on another picture"
  fi
}

for name in bouncing_ball paint event_printer pong comet; do
  program="$ZK_BINARY_DIR/examples/$name"
  [ -x "$program" ] || { fail "no $program"; continue; }
  status=0
  # By its own name: the text window shows the script's name when it ends.
  cp "$examples/$name.scr" "$work/"
  (cd "$work" && "$run" --time 100 --script "$name.scr" --png "$name.png" \
    --text-png "$name.text.png" -- "$program" >"$name.out" 2>"$name.err") || status=$?
  [ "$status" -eq 0 ] || fail "$name: exit $status: $(cat "$work/$name.err")"
  [ ! -s "$work/$name.err" ] || fail "$name wrote to standard error: $(cat "$work/$name.err")"
  same_picture "$work/$name.png" "$examples/$name.png"
done
same_picture "$work/event_printer.text.png" "$examples/event_printer.text.png"

# The event printer saw the script's events and then the end of the run.
expected='MOUSE at (0,0) key 0
MOUSE at (10,5) key 0
KBD at (0,0) key 49
PERIODIC at (0,0) key 0
PERIODIC at (0,0) key 0
KBD at (0,0) key 107
MOUSE at (-200,-150) key 0
QUIT at (0,0) key 0'
[ "$(cat "$work/event_printer.out")" = "$expected" ] ||
  fail "event_printer printed: $(cat "$work/event_printer.out")"

# The ball's bounces as sound: a comment line in the trace for each, and the same WAV every run.
for n in 1 2; do
  (cd "$work" && "$run" --time 100 --script bouncing_ball.scr --trace "ball$n.trace" \
    --wav "ball$n.wav" -- "$ZK_BINARY_DIR/examples/bouncing_ball" >/dev/null 2>&1) ||
    fail "bouncing_ball with --wav failed"
done
grep -q '^# sound [0-9]* ms tone triangle 660 Hz 60 ms volume 40$' "$work/ball1.trace" ||
  fail "the ball's trace has no bounce off a wall"
[ "$(head -c 4 "$work/ball1.wav")" = RIFF ] || fail "ball1.wav is no WAV file"
cmp -s "$work/ball1.wav" "$work/ball2.wav" || fail "two runs gave different WAV files"
(cd "$work" && "$run" --time 100 --script bouncing_ball.scr --trace ball3.trace \
  -- "$ZK_BINARY_DIR/examples/bouncing_ball" >/dev/null 2>&1)
grep -q '^# sound' "$work/ball3.trace" && fail "a run without --wav traced its sounds"
grep -v '^# sound' "$work/ball1.trace" | cmp -s - "$work/ball3.trace" ||
  fail "apart from its sound lines the trace with --wav differs from the one without"

finish "examples test passed"
