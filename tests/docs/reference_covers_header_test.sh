#!/usr/bin/env bash
# The reference documents the kit as its header declares it: every call of the public header has
# a heading of its own (and a line in the synopsis), every constant is named, and no heading
# names a call that neither the public nor the host header declares any more.
set -u

reference="${ZK_SOURCE_DIR:?}/docs/vexlo.md"
public_header="${ZK_PUBLIC_HEADER:?}"
host_header="${ZK_HOST_HEADER:?}"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

for file in "$reference" "$public_header" "$host_header"; do
  [ -r "$file" ] || { echo "FAIL: cannot read $file"; exit 1; }
done

# A header's text without its comments, on one line, so that a declaration split over lines
# still reads as one.
code_of() {
  sed -e 's://.*$::' "$1" | tr '\n' ' ' | sed -e 's:/\*\([^*]\|\*[^/]\)*\*/: :g'
}

# The names of the functions a header declares: every vexlo_ name followed by an opening
# parenthesis outside comments.
functions_of() {
  code_of "$1" | grep -o 'vexlo_[a-z0-9_]*[[:space:]]*(' | sed -e 's/[[:space:]]*($//' | sort -u
}

public_functions=$(functions_of "$public_header")
host_functions=$(functions_of "$host_header")
constants=$(code_of "$public_header" | grep -o 'VEXLO_[A-Z0-9_]*[[:space:]]*=' |
  sed -e 's/[[:space:]]*=$//' | sort -u)
[ -n "$public_functions" ] || fail "no function found in $public_header"
[ -n "$constants" ] || fail "no constant found in $public_header"

# The vexlo_ names in the reference's headings, and the synopsis block.
heading_names=$(grep -E '^#{2,4} ' "$reference" | grep -o 'vexlo_[a-z0-9_]*' | sort -u)
synopsis=$(awk '/^## Synopsis/ { in_section = 1; next }
                /^## / { in_section = 0 }
                in_section' "$reference")

for name in $public_functions; do
  grep -qx "$name" <<<"$heading_names" || fail "$name has no heading in docs/vexlo.md"
  grep -q "$name(" <<<"$synopsis" || fail "$name is missing from the synopsis"
done

for constant in $constants; do
  grep -qF "\`$constant\`" "$reference" || fail "$constant is not named in docs/vexlo.md"
done

for name in $heading_names; do
  grep -qx "$name" <<<"$public_functions"$'\n'"$host_functions" ||
    fail "docs/vexlo.md has a heading for $name, which no header declares"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "reference covers header test passed"
