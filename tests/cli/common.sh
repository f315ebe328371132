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

# same_pixels A.png B.png: true when both decode (netpbm) to the same size and colours, whatever
# bytes another libpng or zlib would write for them.
same_pixels() {
  pngtopnm "$1" 2>/dev/null >"$work/.pixels-a.pnm" && ppmtoppm <"$work/.pixels-a.pnm" >"$work/.pixels-a" &&
    pngtopnm "$2" 2>/dev/null >"$work/.pixels-b.pnm" && ppmtoppm <"$work/.pixels-b.pnm" >"$work/.pixels-b" &&
    cmp -s "$work/.pixels-a" "$work/.pixels-b"
}

# same_frames DIR1 DIR2: the same frame names in both, each with the same pixels.
same_frames() {
  local frame
  [ "$(ls "$1")" = "$(ls "$2")" ] || return 1
  for frame in "$1"/*; do
    same_pixels "$frame" "$2/$(basename "$frame")" || return 1
  done
}

# finish MESSAGE: exits with status 1 after saying how many checks failed, or prints MESSAGE.
finish() {
  if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s)"
    exit 1
  fi
  echo "$1"
}
