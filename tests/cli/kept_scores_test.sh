#!/usr/bin/env bash
# zanto-replay --scores and --verify-scores: a game played to its end keeps its entry, the next
# run's High Scores window shows it, the proof confirms it and refuses an edited one; a run
# without --scores keeps nothing.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

replay="${ZK_BINARY_DIR:?}/tools/zanto-replay"
game_script="${ZK_SOURCE_DIR:?}/tests/data/game_to_its_end.scr"

# Any default place the game might fall back on lies in the work directory.
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
mkdir "$HOME"

# --- a run without --scores keeps nothing
"$replay" --time 777 --script "$game_script" >/dev/null 2>&1 || fail "the game's run failed"
[ -z "$(ls -A "$HOME")" ] && [ ! -e "$XDG_DATA_HOME" ] && [ ! -e "$XDG_CONFIG_HOME" ] ||
  fail "a run without --scores or --settings wrote files of the player's"

# --- played to its end with --scores: the entry is kept
scores="$work/kept/scores"
"$replay" --time 777 --script "$game_script" --scores "$scores" >"$work/run.out" 2>&1 ||
  fail "the game's run with --scores failed: $(cat "$work/run.out")"
[ "$(grep -c '^entry$' "$scores")" -eq 1 ] || fail "not one entry kept: $(cat "$scores")"
grep -qx 'points 1290' "$scores" || fail "the entry does not keep the game's 1290 points"
grep -qx 'difficulty hard' "$scores" || fail "the entry does not keep the difficulty"

# --- the next run's High Scores window shows it
printf 'VEXLO_PERIODIC(98);\nVEXLO_MOUSE(0, -110);\nVEXLO_PERIODIC(2);\nVEXLO_MOUSE(-99, 233);\nVEXLO_MOUSE(-99, 140);\n' \
  >"$work/high-scores.scr"
"$replay" --time 5 --script "$work/high-scores.scr" --scores "$scores" --trace "$work/hs.trace" \
  >/dev/null 2>&1 || fail "the High Scores run failed"
grep -qxF 'text 1 -60 60 12 "points: 1290"' "$work/hs.trace" &&
  grep -qxF 'text 1 20 60 12 "level: 15"' "$work/hs.trace" ||
  fail "the High Scores window does not show the kept entry on its first row"

# --- the proof
"$replay" --verify-scores "$scores" >"$work/verify.out" 2>"$work/verify.err"
status=$?
[ "$status" -eq 0 ] || fail "--verify-scores of the game's own table: exit $status, expected 0"
grep -q '^entry 1: points kept 1290, level 15, hard, .*points reached 1290, level 15: confirmed$' \
  "$work/verify.out" || fail "the proof does not confirm the entry: $(cat "$work/verify.out")"
[ ! -s "$work/verify.err" ] || fail "the proof wrote to standard error: $(cat "$work/verify.err")"

# --- forgeries: each edit of the game's own entry is refused with its reason, exit 1.
# Every field but the recorded events is recomputed by the replay or bounded by it.
esc=$'\033'
while IFS='|' read -r what edit expected; do
  sed "$edit" "$scores" >"$work/edited"
  "$replay" --verify-scores "$work/edited" >"$work/verify.out" 2>&1
  status=$?
  [ "$status" -eq 1 ] || fail "--verify-scores of $what: exit $status, expected 1"
  grep -q -- "$expected" "$work/verify.out" ||
    fail "the proof does not refuse $what: $(cat -v "$work/verify.out")"
  ! grep -q "$esc" "$work/verify.out" || fail "the proof of $what printed a raw escape"
done <<'FORGERIES'
a higher score|s/^points 1290$/points 1300/|points kept 1300.*points reached 1290, level 15: DIFFERENT$
another level|s/^level 15$/level 16/|level 16, .*points reached 1290, level 15: DIFFERENT$
an easier difficulty|s/^difficulty hard$/difficulty easy/|, easy, .*difficulty hard: DIFFERENT$
any text as the difficulty|s/^difficulty hard$/difficulty champion/|, champion, .*difficulty hard: DIFFERENT$
a date in 2100|s/^date .*/date 4102444800/|, 2100-01-01: .*dated after today: DIFFERENT$
a date before the game began|s/^date .*/date 700/|dated before its start at 1970-01-01 00:12:57 UTC: DIFFERENT$
a start in 2100|s/^start .*/start 4102444800/|: DIFFERENT$
a fake verdict and terminal escapes as the difficulty|s/^difficulty hard$/difficulty \x1b[2K\rentry 1: points reached 1290, level 15: confirmed/|, \\x1b\[2K\\rentry 1: points reached 1290, level 15: confirmed, .*: DIFFERENT$
FORGERIES

# The same recorded game kept twice: the first copy is confirmed, the second is a duplicate.
awk '/^entry$/ {copy = 1} copy {entry = entry $0 "\n"} {print} END {printf "%s", entry}' \
  "$scores" >"$work/twice"
"$replay" --verify-scores "$work/twice" >"$work/verify.out" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "--verify-scores of one game kept twice: exit $status, expected 1"
grep -q '^entry 1: .*: confirmed$' "$work/verify.out" &&
  grep -q '^entry 2: .*the same recorded game as entry 1: DUPLICATE$' "$work/verify.out" ||
  fail "the proof does not report the duplicate: $(cat "$work/verify.out")"

# An entry's session cut short reaches no game over.
awk '/^events / {print "events 2"; n = 2; next} n > 0 {n--; print; next} /^VEXLO_/ {next} {print}' \
  "$scores" >"$work/cut"
"$replay" --verify-scores "$work/cut" >"$work/verify.out" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "--verify-scores of a session cut short: exit $status, expected 1"
grep -q 'the replay reached no game over: not proven$' "$work/verify.out" ||
  fail "the proof does not say the game over is missing: $(cat "$work/verify.out")"

# Not a table, or with other options: refused before anything is replayed.
printf 'hello\n' >"$work/not-scores"
"$replay" --verify-scores "$work/not-scores" >/dev/null 2>"$work/verify.err"
status=$?
[ "$status" -eq 2 ] || fail "--verify-scores of a file that is no table: exit $status, expected 2"
[ "$(cat "$work/verify.err")" = "zanto-replay: $work/not-scores is not a table of high scores" ] ||
  fail "not the one line for a file that is no table: $(cat "$work/verify.err")"
"$replay" --verify-scores "$scores" --png "$work/x.png" >/dev/null 2>&1
status=$?
[ "$status" -eq 2 ] || fail "--verify-scores with --png: exit $status, expected 2"
# A name with a terminal escape and a newline is escaped: the message is one line.
hostile="$work/$(printf 'a\033]0;owned\007b\nc')"
err="$("$replay" --verify-scores "$hostile" 2>&1 >/dev/null)"
status=$?
[ "$status" -eq 2 ] || fail "--verify-scores of a hostile missing name: exit $status, expected 2"
[ "$err" = "zanto-replay: cannot read $work/a\\x1b]0;owned\\x07b\\nc: No such file or directory" ] ||
  fail "--verify-scores of a hostile name: message '$err'"

finish "kept scores checks passed"
