#!/usr/bin/env bash
# Score proofs: a game played headless to the hall of fame is exported as a proof, and
# zanto-replay --verify confirms it; each field edited, a foreign or damaged file, and a daily
# city's proof whose date is not its seed's are refused, one line each, with the reason.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

replay="${ZK_BINARY_DIR:?}/tools/zanto-replay"
game="${ZK_BINARY_DIR:?}/app/zanto-korvelim"
data="${ZK_SOURCE_DIR:?}/tests/data"
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
mkdir "$HOME"

# --- a game to the hall of fame, exported and confirmed
"$replay" --time 777 --script "$data/game_to_its_end.scr" --scores "$work/scores" >/dev/null 2>&1 ||
  fail "the game's run with --scores failed"
"$replay" --export-score 1 --scores "$work/scores" "$work/game.proof" 2>"$work/export.err" ||
  fail "--export-score 1 failed: $(cat "$work/export.err")"
head -n 1 "$work/game.proof" | grep -qx 'zanto-korvelim proof 1' || fail "the proof has no header"
grep -q '^rules [0-9a-f]\{64\}$' "$work/game.proof" || fail "the proof has no rules identity"
"$replay" --verify "$work/game.proof" >"$work/verify.out" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "--verify of the game's own proof: exit $status: $(cat "$work/verify.out")"
[ "$(cat "$work/verify.out")" = "$work/game.proof: confirmed: points 1290, level 15, hard, started 1970-01-01 00:12:57 UTC" ] ||
  fail "not the one line confirming the proof: $(cat "$work/verify.out")"

# The window's program exports the player's own table the same way, without a window.
mkdir -p "$XDG_DATA_HOME/zanto-korvelim"
cp "$work/scores" "$XDG_DATA_HOME/zanto-korvelim/scores"
env -u DISPLAY -u WAYLAND_DISPLAY "$game" --export-score 1 "$work/window.proof" 2>"$work/export.err" ||
  fail "zanto-korvelim --export-score failed: $(cat "$work/export.err")"
cmp -s "$work/window.proof" "$work/game.proof" || fail "the two programs' proofs of one entry differ"

# --- forgeries and damage: each refused with its reason, exit 1
esc=$'\033'
while IFS='|' read -r what edit expected; do
  sed "$edit" "$work/game.proof" >"$work/edited.proof"
  "$replay" --verify "$work/edited.proof" >"$work/verify.out" 2>&1
  status=$?
  [ "$status" -eq 1 ] || fail "--verify of $what: exit $status, expected 1"
  [ "$(wc -l <"$work/verify.out")" -eq 1 ] || fail "--verify of $what: not one line"
  grep -q -- "^$work/edited.proof: not confirmed: $expected" "$work/verify.out" ||
    fail "the proof with $what is not refused for its reason: $(cat -v "$work/verify.out")"
  ! grep -q "$esc" "$work/verify.out" || fail "--verify of $what printed a raw escape"
done <<'FORGERIES'
more points|s/^points 1290$/points 1300/|points reached 1290, level 15: DIFFERENT$
another level|s/^level 15$/level 14/|points reached 1290, level 15: DIFFERENT$
another difficulty|s/^difficulty hard$/difficulty easy/|points reached 1290, level 15, difficulty hard: DIFFERENT$
another date, its text matching|s/^date 777 .*/date 778 1970-01-01 00:12:58 UTC/|
a date whose text is not its number's|s/^date 777 .*/date 777 2026-12-19 00:00:00 UTC/|damaged at line 7: the date's text is not its number's$
an aimed shot moved|s/^VEXLO_MOUSE(41, 195);$/VEXLO_MOUSE(141, 195);/|the replay reached no game over: not proven$
an event line that is no event|s/^VEXLO_MOUSE(0, -110);$/mouse 0 -110/|damaged at line 11: not an event$
a foreign header|1s/.*/zanto-korvelim hall of fame 1/|not a proof of Zanto Korvelim$
a newer format|1s/.*/zanto-korvelim proof 2/|a proof of a newer format (2)$
another rules identity|s/^rules .*/rules 0123456789abcdef/|made by other rules than this build's (version .*, rules 0123456789abcdef)$
terminal escapes as the version|s/^rules .*/rules x/; s/^version .*/version \x1b[2Kconfirmed/|made by other rules than this build's (version \\x1b\[2Kconfirmed, rules x)$
the end cut off|/^end$/d|damaged at line .*: no end after the events$
lines after the end|$a extra|damaged at line .*: more after the end$
FORGERIES

# Several proofs: one line each, exit 0 only when all hold.
printf 'hello\n' >"$work/foreign"
"$replay" --verify "$work/game.proof" "$work/foreign" "$work/missing" >"$work/verify.out" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "--verify of a good, a foreign and a missing proof: exit $status"
[ "$(wc -l <"$work/verify.out")" -eq 3 ] && grep -q "^$work/game.proof: confirmed" "$work/verify.out" &&
  grep -q "^$work/foreign: not confirmed: not a proof of Zanto Korvelim$" "$work/verify.out" &&
  grep -q "^$work/missing: not confirmed: cannot be read: No such file or directory$" "$work/verify.out" ||
  fail "not one line for each proof: $(cat "$work/verify.out")"

# --- the daily city: seeded from the UTC date, the same at any second of the day
"$replay" --daily --time 86000 --script "$data/daily_game_to_its_end.scr" --scores "$work/daily" \
  >/dev/null 2>&1 || fail "the daily game's run failed"
grep -q '^note .* daily=on$' "$work/daily" || fail "the daily game's entry is not marked daily"
"$replay" --export-score 1 --scores "$work/daily" "$work/daily.proof" || fail "the daily export failed"
grep -qx 'daily 1970-01-01' "$work/daily.proof" || fail "the daily proof is not marked daily"
"$replay" --verify "$work/daily.proof" >"$work/verify.out" 2>&1 ||
  fail "--verify of the daily proof: $(cat "$work/verify.out")"
grep -q 'confirmed: points 1350, level 15, hard, daily city of 1970-01-01$' "$work/verify.out" ||
  fail "the daily proof is not confirmed as the day's: $(cat "$work/verify.out")"
while IFS='|' read -r what edit expected; do
  sed "$edit" "$work/daily.proof" >"$work/edited.proof"
  "$replay" --verify "$work/edited.proof" >"$work/verify.out" 2>&1
  status=$?
  [ "$status" -eq 1 ] || fail "--verify of a daily proof with $what: exit $status, expected 1"
  grep -q -- "not confirmed: $expected" "$work/verify.out" ||
    fail "the daily proof with $what is not refused for its reason: $(cat "$work/verify.out")"
done <<'DAILY'
another day's date|s/^daily .*/daily 1970-01-02/|the daily city of 1970-01-02, but its seed is the daily city of 1970-01-01$
a seed of another day|s/^date .*/date 90000 1970-01-02 01:00:00 UTC/|the daily city of 1970-01-01, but its seed is the daily city of 1970-01-02$
the daily mark removed|/^daily /d|a daily city's game not marked daily$
a daily mark on an ordinary game|s/ daily=on$//|marked daily, but its game was not a daily city's$
DAILY

# --- the command line
"$replay" --export-score 2 --scores "$work/scores" "$work/x.proof" 2>"$work/err"
status=$?
[ "$status" -eq 2 ] && [ ! -e "$work/x.proof" ] ||
  fail "--export-score of an entry the table lacks: exit $status"
grep -q 'there is no entry 2 (the table holds 1)$' "$work/err" || fail "no reason for a missing entry: $(cat "$work/err")"
while IFS='|' read -r what args; do
  # shellcheck disable=SC2086
  "$replay" $args >/dev/null 2>"$work/err"
  status=$?
  [ "$status" -eq 2 ] || fail "zanto-replay $what: exit $status, expected 2"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "zanto-replay $what: not one line: $(cat "$work/err")"
done <<ARGS
--verify without a proof|--verify
--verify with a run's option|--verify --png $work/p.png $work/game.proof
--export-score without --scores|--export-score 1 $work/x.proof
--export-score without OUT|--export-score 1 --scores $work/scores
a stray argument|--scores $work/scores $work/game.proof
ARGS

finish "score proof checks passed"
