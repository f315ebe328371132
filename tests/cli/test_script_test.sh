#!/usr/bin/env bash
# scripts/test itself: it names its stages in order, refuses a stage it does not have, and a
# failing stage is named in its last line with a non-zero exit. (The fuzz stage fails at once on
# an unusable fuzzing time, before it builds anything.)
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

script="${ZK_SOURCE_DIR:?}/scripts/test"

status=0
"$script" --list >"$work/list" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "--list exited with $status"
names=$(awk '{print $1}' "$work/list" | tr '\n' ' ')
[ "$names" = "unit window web package sanitize fuzz " ] || fail "--list names: $names"
awk 'NF < 2 { exit 1 }' "$work/list" || fail "--list gives a stage without saying what it does"

status=0
"$script" no-such-stage >"$work/unknown" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "an unknown stage exited with $status, not 2"
grep -q "no stage named no-such-stage" "$work/unknown" || fail "unknown stage: $(cat "$work/unknown")"
grep -q "^== " "$work/unknown" && fail "an unknown stage still ran stages: $(cat "$work/unknown")"

# Running a stage first installs what is missing: never from inside a test.
. "$ZK_SOURCE_DIR/scripts/lib/deps.sh"
missing=$(zk_missing_packages $ZK_PLAY_PACKAGES $ZK_TEST_PACKAGES)
if [ -n "$missing" ]; then
  echo "SKIP: a failing stage: scripts/test would install$missing first"
else
  status=0
  ZK_FUZZ_SECONDS=soon "$script" fuzz >"$work/failing" 2>&1 || status=$?
  [ "$status" -eq 1 ] || fail "a failing stage exited with $status, not 1"
  last=$(tail -n 1 "$work/failing")
  [ "$last" = "== FAILED: fuzz" ] || fail "the last line after a failing stage is \"$last\""
  grep -q "all tests passed" "$work/failing" && fail "a failing run says all tests passed"
fi

finish "test script test passed"
