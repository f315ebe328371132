# Shared by the command-line tests (sourced): unset variables are errors, $work is a directory of
# the test's own removed at exit, fail counts a failure and the test goes on, and finish ends the
# test with the count.
set -u
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# finish MESSAGE: exits with status 1 after saying how many checks failed, or prints MESSAGE.
finish() {
  if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s)"
    exit 1
  fi
  echo "$1"
}
