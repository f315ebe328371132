#!/usr/bin/env bash
# The kit's examples replayed headless with their recorded scripts: each must end on the picture
# recorded beside it (the event printer also on its text window and its printed events).
# ZK_RECORD_EXAMPLES=1 writes the pictures anew, for a change that is meant to alter them.
set -u

run="${ZK_BINARY_DIR:?}/tools/vexlo-run"
examples="${ZK_SOURCE_DIR:?}/examples"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# same_picture ACTUAL EXPECTED: byte for byte (the kit writes its PNG files the same way each time).
same_picture() {
  if [ "${ZK_RECORD_EXAMPLES:-0}" = 1 ]; then
    cp "$1" "$2"
  elif ! cmp -s "$1" "$2"; then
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

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "examples test passed"
