#!/usr/bin/env bash
# With no font at all (fontconfig finds no face), the kit says so once, in the message store and
# on standard error, instead of drawing no text without a word.
set -u

draw="${ZK_BINARY_DIR:?}/tools/vexlo-draw"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A configuration that names no font directory.
printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' >"$work/fonts.conf"
printf 'text 1 0 0 0 "one"\ntext 1 0 20 12 "two"\n' >"$work/texts.txt"
FONTCONFIG_FILE="$work/fonts.conf" XDG_CACHE_HOME="$work/cache" \
  "$draw" "$work/texts.txt" >"$work/out.txt" 2>"$work/err.txt"
status=$?
[ "$status" -eq 0 ] || fail "exit $status, expected 0"
message='No font can be loaded; text is not drawn'
[ "$(grep -cx "$message" "$work/out.txt")" -eq 1 ] ||
  fail "the message store does not hold the message once: $(cat "$work/out.txt")"
[ "$(cat "$work/err.txt")" = "vexlo-draw: $message" ] ||
  fail "standard error is not the one line: $(cat "$work/err.txt")"

# With the system's fonts the message never appears.
"$draw" "$work/texts.txt" >"$work/out.txt" 2>"$work/err.txt"
grep -q "$message" "$work/out.txt" "$work/err.txt" && fail "the message appears with fonts installed"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "no-font checks passed"
