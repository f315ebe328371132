#!/usr/bin/env bash
# vexlo-draw: the messages it writes, its errors and its PNG output.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
set -eo pipefail

tool="${ZK_BINARY_DIR:?}/tools/vexlo-draw"

# Corrections, both rectangle forms, logging off, comments and blank lines.
cat >"$work/calls.txt" <<'CALLS'
# the scene cleared both ways round
rectangle 0 300 250 -300 -250 0
rectangle 0 -300 -250 300 250 0

rectangle 24 -10 -10 10 10 -2
oval 99 5 -5 -5 5 -1
circle 3 0 0 -5
line 5 0 0 100 100 0
text 1 -280 -234 -300 "Score: \"-15\"\tok"
logging off
pixel -1 0 0
triangle 1 0 0 4 0 0 4 2
logging on
text 22 0 0 0 ""
CALLS
cat >"$work/expected.txt" <<'EXPECTED'
black rectangle with bounding box (-300,250) to (300,-250), filled
black rectangle with bounding box (-300,250) to (300,-250), filled
Illegal color 24; using RED.
Width of -2 not possible, using width 2
red rectangle with bounding box (-10,10) to (10,-10) with line width 2
Width of -1 not possible, using width 1
Illegal color 99; using RED.
red oval with bounding box (-5,5) to (5,-5), line width 1
Radius of -5 not possible, using radius 5
green circle at (0,0), radius 5
yellow line from (0,0) to (100,100), width 0
ptsize of -300 not possible, using ptsize 300
ptsize of 300 not possible, using ptsize 127
white text at (-280,-234), "Score: "-15"	ok"
Illegal color -1; using RED.
50% gray text at (0,0), ""
EXPECTED
if ! "$tool" "$work/calls.txt" >"$work/out.txt" 2>"$work/err.txt"; then
  fail "a valid input did not exit 0: $(cat "$work/err.txt")"
fi
diff -u "$work/expected.txt" "$work/out.txt" || fail "messages of a file input differ"
[[ -s "$work/err.txt" ]] && fail "a valid input wrote to standard error"

# Standard input gives the same messages.
"$tool" <"$work/calls.txt" >"$work/stdin_out.txt" || fail "standard input did not exit 0"
cmp -s "$work/expected.txt" "$work/stdin_out.txt" || fail "messages from standard input differ"

# A bad line: exit 2, its line number named, the lines before it run, none after.
bad_line_case() {
  local bad="$1"
  printf 'pixel 1 0 0\ncircle 1 0 0 -1\n%s\npixel 2 0 0\n' "$bad" >"$work/bad.txt"
  set +e
  "$tool" "$work/bad.txt" >"$work/bad_out.txt" 2>"$work/bad_err.txt"
  local status=$?
  set -e
  [[ $status -eq 2 ]] || fail "bad line '$bad' exit status $status, not 2"
  grep -q 'line 3' "$work/bad_err.txt" || fail "bad line '$bad' message does not name line 3"
  [[ $(wc -l <"$work/bad_err.txt") -eq 1 ]] || fail "bad line '$bad' gave more than one message"
  printf 'white pixel at (0,0)\nRadius of -1 not possible, using radius 1\nwhite circle at (0,0), radius 1\n' \
    >"$work/bad_expected.txt"
  cmp -s "$work/bad_expected.txt" "$work/bad_out.txt" ||
    fail "bad line '$bad': not exactly the lines before it ran"
}
bad_line_case 'squiggle 1 2 3'
bad_line_case 'pixel 1 2'
bad_line_case 'pixel 1 2 3 4'
bad_line_case 'pixel 1 2 2147483648'
bad_line_case 'pixel 1 2 0x10'
bad_line_case 'text 1 0 0 10 "unterminated'
bad_line_case 'text 1 0 0 10 "bad \q escape"'
bad_line_case 'text 1 0 0 10 "\x00"'
bad_line_case 'text 1 0 0 10 unquoted'
bad_line_case 'logging maybe'

# 32-bit extremes parse.
printf 'pixel 1 -2147483648 2147483647\n' | "$tool" >"$work/extreme.txt" || fail "32-bit extremes rejected"
grep -qx 'white pixel at (-2147483648,2147483647)' "$work/extreme.txt" || fail "32-bit extremes misread"

# Bad arguments and an unreadable input: one line, exit 2.
expect_exit_2() {
  set +e
  "$tool" "$@" </dev/null >/dev/null 2>"$work/arg_err.txt"
  local status=$?
  set -e
  [[ $status -eq 2 ]] || fail "arguments '$*' exit status $status, not 2"
  [[ $(wc -l <"$work/arg_err.txt") -eq 1 ]] || fail "arguments '$*' not one clear line"
}
expect_exit_2 "$work/does-not-exist.txt"
expect_exit_2 --png
expect_exit_2 --bogus
expect_exit_2 "$work/calls.txt" "$work/calls.txt"
expect_exit_2 "$work"

# --png writes the 601 x 501 part of the picture that the window shows.
printf 'rectangle 1 -300 250 300 -250 0\npixel 2 0 0\n' >"$work/png_calls.txt"
"$tool" --png "$work/picture.png" "$work/png_calls.txt" >/dev/null || fail "--png run failed"
if [[ -f "$work/picture.png" ]]; then
  header="$(od -An -tx1 -N24 "$work/picture.png" | tr -d ' \n')"
  [[ "${header:0:16}" == "89504e470d0a1a0a" ]] || fail "--png did not write a PNG signature"
  # IHDR width and height, big-endian: 601 = 0x259, 501 = 0x1f5.
  [[ "${header:32:16}" == "00000259000001f5" ]] || fail "--png size is not 601 x 501 (${header:32:16})"
else
  fail "--png wrote no file"
fi
set +e
"$tool" --png "$work/no/such/dir/p.png" "$work/png_calls.txt" >/dev/null 2>"$work/png_err.txt"
status=$?
set -e
[[ $status -ne 0 ]] || fail "an unwritable --png path reported success"
[[ -s "$work/png_err.txt" ]] || fail "an unwritable --png path gave no message"

finish "vexlo-draw: all checks passed"
