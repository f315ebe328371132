#!/usr/bin/env bash
# The vexlo(3) page made at build time renders without a single warning, fits an 80-column
# terminal, and has the NAME line that whatis and apropos read.
set -u

page="${ZK_MAN_PAGE:?}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

[ -s "$page" ] || { echo "FAIL: $page was not built"; exit 1; }
command -v man >/dev/null || { echo "FAIL: man is not installed (man-db)"; exit 1; }

LC_ALL=C MANWIDTH=80 man --warnings -l "$page" >"$work/page.txt" 2>"$work/warnings.txt"
status=$?
[ "$status" -eq 0 ] || fail "man exited with $status"
[ -s "$work/warnings.txt" ] && fail "man warns: $(cat "$work/warnings.txt")"

# As the package's checker renders it (a wide terminal, paged, in a clean environment): a table
# that breaks across a page there is a warning too.
for width in 80 120; do
  env -i PATH="$PATH" LC_ALL=C.UTF-8 MANROFFSEQ= MANWIDTH=$width \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$page" >/dev/null 2>"$work/paged.txt"
  [ -s "$work/paged.txt" ] && fail "man warns at $width columns, paged: $(cat "$work/paged.txt")"
done

too_wide=$(awk 'length > 80 { printf "%d: %s\n", NR, $0 }' "$work/page.txt")
[ -z "$too_wide" ] || fail "lines wider than 80 columns: $too_wide"

grep -qx '       vexlo - the VEXLO graphics-and-events kit' "$work/page.txt" ||
  fail "no NAME line in the rendered page"
if command -v lexgrog >/dev/null; then
  lexgrog "$page" >"$work/whatis.txt" 2>&1 || fail "lexgrog cannot read the NAME section"
  grep -q 'vexlo - the VEXLO graphics-and-events kit' "$work/whatis.txt" ||
    fail "whatis entry: $(cat "$work/whatis.txt")"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "man page test passed"
