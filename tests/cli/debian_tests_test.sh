#!/usr/bin/env bash
# The packages' autopkgtests (debian/tests), run here on the build instead of the installed
# packages, so that a change to what the game or the kit draws shows in the unit suite rather than
# first when the packages are built: the recorded battle against the build's zanto-replay, and
# the outside C and C++ programs against the build installed under a temporary prefix.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build="${ZK_BINARY_DIR:?}"
tests="${ZK_SOURCE_DIR:?}/debian/tests"

mkdir -p "$work/replay"
if ! AUTOPKGTEST_TMP="$work/replay" ZK_REPLAY="$build/tools/zanto-replay" sh "$tests/replay"; then
  fail "debian/tests/replay on the build"
fi

# A sanitizer build's library needs its runtime in every program that links it, which the
# autopkgtest's plain compiler lines do not add; kit_install_test covers that build.
if grep -q '^ZK_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
  echo "kit-programs: not run on a sanitizer build"
elif ! cmake --install "$build" --prefix "$work/kit" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  fail "cmake --install"
else
  mkdir -p "$work/kit-programs"
  if ! AUTOPKGTEST_TMP="$work/kit-programs" ZK_KIT_PREFIX="$work/kit" sh "$tests/kit-programs"; then
    fail "debian/tests/kit-programs on the build"
  fi
fi

finish "debian tests on the build passed"
