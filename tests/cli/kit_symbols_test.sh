#!/usr/bin/env bash
# libvexlo.so: its SONAME, and an exported symbol table that holds exactly the public calls of
# debian/libvexlo1.symbols (no kit internals, no C++ standard library instantiations).
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

lib="${ZK_BINARY_DIR:?}/kit/libvexlo.so"

# The public calls are those of the Debian symbols file, which the package build holds the
# library to: a call added to the header goes there too, with the version that first has it.
symbols="${ZK_SOURCE_DIR:?}/debian/libvexlo1.symbols"
allowed=$(awk '/^ vexlo_/ { sub(/@.*/, "", $1); print $1 }' "$symbols" | sort)
[ -n "$allowed" ] || { echo "FAIL: no public call in $symbols"; exit 1; }

[ -f "$lib" ] || { echo "FAIL: no $lib"; exit 1; }
soname=$(readelf -d "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = "libvexlo.so.1" ] || fail "SONAME is '$soname', not libvexlo.so.1"

# Defined dynamic symbols, without their version and the version node itself.
exported=$(nm -D --defined-only "$lib" | awk '$2 != "A" { sub(/@.*/, "", $3); print $3 }' | sort)
extra=$(comm -13 <(echo "$allowed") <(echo "$exported"))
missing=$(comm -23 <(echo "$allowed") <(echo "$exported"))
[ -z "$extra" ] || fail "exported but not in debian/libvexlo1.symbols: $(echo $extra)"
[ -z "$missing" ] || fail "in debian/libvexlo1.symbols but not exported: $(echo $missing)"

# Every public call carries the library's version.
unversioned=$(nm -D --defined-only "$lib" | awk '$2 != "A" && $3 !~ /@@VEXLO_1$/ { print $3 }')
[ -z "$unversioned" ] || fail "not in version VEXLO_1: $(echo $unversioned)"

finish "kit symbols test passed ($(echo "$exported" | wc -l) symbols)"
