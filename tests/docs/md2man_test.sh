#!/usr/bin/env bash
# md2man.awk shows the reference's text as written: roff's control characters, backslashes and
# hyphens in literal text survive into the rendered page, and markup it cannot render is refused
# with the file and line instead of becoming a broken page.
set -u

convert="${ZK_SOURCE_DIR:?}/docs/md2man.awk"
awk_program="${ZK_AWK:-awk}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

cat >"$work/good.md" <<'MD'
# demo(3): a fixture of every construct

## Section

.starts with a dot

'starts with a quote

A back\slash, **bold words** and `--time -5` in code.

### Sub

- item one
  continued
1. numbered

```
.code line with a dot
  indented \n escape

after an empty line
```

| name | cell |
|---|---|
| `VEXLO_X` | a bar \| inside, and 'quotes' |
MD

if ! "$awk_program" -v version=9.9 -v output="$work/good.3" -f "$convert" "$work/good.md" \
  2>"$work/good.err"; then
  fail "the fixture does not convert: $(cat "$work/good.err")"
fi
LC_ALL=C MANWIDTH=80 man --warnings -l "$work/good.3" >"$work/good.txt" 2>"$work/good.warn"
[ -s "$work/good.warn" ] && fail "man warns about the fixture: $(cat "$work/good.warn")"

# Each text must appear in the rendered page exactly as written.
while IFS= read -r expected; do
  grep -qF -- "$expected" "$work/good.txt" || fail "rendered page lacks: $expected"
done <<'TEXTS'
demo - a fixture of every construct
SECTION
.starts with a dot
'starts with a quote
A back\slash, bold words and --time -5 in code.
item one continued
.code line with a dot
  indented \n escape
after an empty line
a bar | inside, and 'quotes'
DEMO(3)
TEXTS
grep -q '^    Sub$\|^   Sub$' "$work/good.txt" || fail "no subsection heading Sub"

# Input it refuses: the case's name, then its Markdown (after the title line).
refuse() {
  local name="$1" body="$2"
  printf '# demo(3): refused\n%b' "$body" >"$work/bad.md"
  if "$awk_program" -v output="$work/bad.3" -f "$convert" "$work/bad.md" 2>"$work/bad.err"; then
    fail "$name: converted without a complaint"
  elif ! grep -q "bad.md:[0-9]*: " "$work/bad.err"; then
    fail "$name: the complaint names no line: $(cat "$work/bad.err")"
  fi
}
refuse "unclosed code span" 'text with `code\n'
refuse "unclosed bold" 'text with **bold\n'
refuse "non-ASCII text" 'caf\xc3\xa9\n'
refuse "a second title" '# another\n'
refuse "a row of the wrong width" '| a | b |\n|---|---|\n| 1 |\n'
refuse "text glued to a table" '| a | b |\n|---|---|\n| 1 | 2 |\nglued\n'
refuse "an unclosed block" '```\ncode\n'
printf 'no title\n' >"$work/bad.md"
"$awk_program" -v output="$work/bad.3" -f "$convert" "$work/bad.md" 2>/dev/null &&
  fail "a file without the title line converted"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "md2man test passed"
