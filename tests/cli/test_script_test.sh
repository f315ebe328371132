#!/usr/bin/env bash
# scripts/test itself: it names its stages in order, refuses a stage it does not have, and a
# failing stage is named in its last line with a non-zero exit, and a stage that cannot run here
# in its last line as skipped. (The fuzz stage fails at once on an unusable fuzzing time, before
# it builds anything; the web stage is skipped before it builds anything when its packages cannot
# be installed, which stand-ins for dpkg-query, apt-get and sudo make so.)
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
  # Each stage's wall time, and the installs' and the whole run's, for the CI's budget.
  grep -qE "^== fuzz FAILED \(exit [0-9]+\) after [0-9]+ s$" "$work/failing" ||
    fail "the failing stage's time is not given: $(cat "$work/failing")"
  grep -qE "^== wall time on [0-9]+ cores, in seconds: install [0-9]+ fuzz [0-9]+; total [0-9]+$" \
    "$work/failing" || fail "the run's times are not given: $(cat "$work/failing")"

  mkdir "$work/bin"
  cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
for arg in "$@"; do [ "$arg" = emscripten ] && exit 1; done
exec /usr/bin/dpkg-query "$@"
EOF
  cat >"$work/bin/apt-get" <<'EOF'
#!/bin/sh
case " $* " in *" install "*) echo "E: Unable to locate package emscripten" >&2; exit 100 ;; esac
EOF
  printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
  chmod +x "$work/bin/"*
  status=0
  PATH="$work/bin:$PATH" "$script" web >"$work/skipped" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "a skipped stage exited with $status, not 0"
  grep -qE "^== web skipped after [0-9]+ s$" "$work/skipped" || fail "the web stage is not reported skipped: $(cat "$work/skipped")"
  last=$(tail -n 1 "$work/skipped")
  [ "$last" = "== passed, but skipped: web" ] || fail "the last line after a skipped stage is \"$last\""
  grep -q "all tests passed" "$work/skipped" && fail "a run with a skipped stage says all tests passed"
fi

finish "test script test passed"
