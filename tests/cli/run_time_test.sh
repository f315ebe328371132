#!/usr/bin/env bash
# The start time a run takes: every value its clock and the game's kept dates hold without
# overflowing is taken, and any other is refused with one line before anything runs.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build="${ZK_BINARY_DIR:?}"
game="${ZK_SOURCE_DIR:?}/tests/data/game_to_its_end.scr"
latest=253402300799

# case|--time value|exit status
cases="the first second|0|0
the last second of 9999|$latest|0
one second later|$((latest + 1))|2
two seconds short of the largest number|9223372036854775806|2
the largest number|9223372036854775807|2
past the largest number|9223372036854775808|2
before 1970|-1|2"

while IFS='|' read -r case value status; do
  rm -f "$work/scores" "$work/out.png"
  "$build/tools/zanto-replay" --time "$value" --script "$game" --scores "$work/scores" \
    --png "$work/out.png" >"$work/out" 2>"$work/err" </dev/null
  got=$?
  [ "$got" -eq "$status" ] || fail "$case: exit $got, expected $status: $(cat "$work/err")"
  if [ "$status" -eq 0 ]; then
    # The game over's date is the start and the game's seconds, never wrapped round.
    date=$(sed -n 's/^date \([0-9-]*\) .*/\1/p' "$work/scores")
    [ -n "$date" ] && [ "$date" -ge "$value" ] && [ "$date" -le $((value + 86400)) ] ||
      fail "$case: kept date '$date' is not just after $value"
    [ -s "$work/err" ] && fail "$case: wrote to standard error: $(cat "$work/err")"
  else
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$case: not one line on standard error: $(cat "$work/err")"
    grep -q "^zanto-replay: option --time needs a whole number of seconds from 0 to $latest, not $value" \
      "$work/err" || fail "$case: standard error: $(cat "$work/err")"
    [ -e "$work/scores" ] || [ -e "$work/out.png" ] && fail "$case: wrote before refusing"
  fi
done <<<"$cases"

# vexlo-run takes the value from the same table, and a program started by it from the environment.
"$build/tools/vexlo-run" --time $((latest + 1)) -- "$build/examples/bouncing_ball" >/dev/null 2>"$work/err"
got=$?
[ "$got" -eq 2 ] && grep -q "option --time needs a whole number of seconds from 0" "$work/err" ||
  fail "vexlo-run --time past the last second: exit $got, $(cat "$work/err")"
"$build/tools/zanto-replay" --help | grep -q -- "--time=T .*0 to $latest" ||
  fail "zanto-replay --help does not give the range of --time"

finish "run time: all checks passed"
