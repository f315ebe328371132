#!/usr/bin/env bash
# usage: folder_order_test.sh COMPILER HEADER [-IDIR ...]
# Passes when HEADER cannot be found with the given include directories: a folder's target
# reaching a header of a folder above it in the one-way order is a build fault.
set -uo pipefail
compiler="$1"
header="$2"
shift 2
out="$(printf '#include "%s"\n' "$header" | "$compiler" -std=c++20 -fsyntax-only -x c++ - "$@" 2>&1)"
if [ $? -eq 0 ]; then
  echo "\"$header\" is reachable with: $*"
  exit 1
fi
if ! grep -q "$header: No such file" <<<"$out"; then
  echo "failed for another reason than a missing \"$header\":"
  echo "$out"
  exit 1
fi
