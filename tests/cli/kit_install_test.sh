#!/usr/bin/env bash
# The installed kit as an outside program sees it: a DESTDIR install of the build, then a ten-line
# C program (also as C++) and an installed example built against it with pkg-config (shared and
# static library) and with CMake's find_package(VEXLO); each build runs without a display, and
# replayed headless by the installed vexlo-run it ends on its expected picture.
set -u

build="${ZK_BINARY_DIR:?}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

root="$work/root"
DESTDIR="$root" cmake --install "$build" >"$work/install.log" 2>&1 || {
  cat "$work/install.log"
  echo "FAIL: cmake --install"
  exit 1
}
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
pc=$(find "$root" -name vexlo.pc)
[ -n "$pc" ] || { echo "FAIL: no vexlo.pc installed"; exit 1; }
libdir=$(dirname "$(dirname "$pc")")
for f in "$root$prefix/include/vexlo/vexlo.h" "$libdir/libvexlo.so.1" "$libdir/libvexlo.a" \
  "$libdir/cmake/VEXLO/VEXLOConfig.cmake" "$libdir/cmake/VEXLO/VEXLOConfigVersion.cmake"; do
  [ -e "$f" ] || fail "not installed: ${f#$root}"
done
# Nothing private reaches the include directory.
extra=$(cd "$root$prefix/include" && find . -type f ! -path ./vexlo/vexlo.h)
[ -z "$extra" ] || fail "private headers installed: $extra"

# A sanitizer build's library needs its runtime in the program too.
flags=""
grep -q '^ZK_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" && flags="-fsanitize=address,undefined"

cat >"$work/ten.c" <<'PROGRAM'
#include <vexlo/vexlo.h>
int main(void) {
  int32_t x, y;
  char key;
  if (!vexlo_startup(0, 0, "", 1)) return 1;
  vexlo_draw_rectangle(VEXLO_NAVY_BLUE, -300, 250, 300, -250, 0);
  while (vexlo_next_event(&x, &y, &key) != VEXLO_QUIT) vexlo_draw_circle(VEXLO_YELLOW, x, y, 9);
  return vexlo_shutdown() == 1 ? 0 : 1;
}
PROGRAM
cp "$work/ten.c" "$work/ten.cpp"

export PKG_CONFIG_PATH="$libdir/pkgconfig" PKG_CONFIG_SYSROOT_DIR="$root"
pkg-config --exists vexlo || fail "pkg-config does not find vexlo"
[ "$(pkg-config --modversion vexlo)" = "1.1" ] || fail "vexlo.pc version $(pkg-config --modversion vexlo)"

# Without a display each build says so in one line and exits 1: it linked and started the kit.
check_no_display() {
  local program="$1"
  shift
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY "$@" "$program" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 1 ] || fail "$(basename "$program"): exit $status without a display, not 1"
  grep -q "^$(basename "$program"): cannot open a display: " "$work/err" ||
    fail "$(basename "$program") said: $(cat "$work/err")"
}

run="$root$prefix/bin/vexlo-run"
[ -x "$run" ] || fail "vexlo-run not installed"
docdir=$(dirname "$(find "$root" -path '*/examples/bouncing_ball.c' | head -n 1)")
[ -f "$docdir/bouncing_ball.png" ] || fail "the examples are not installed with their pictures"

# The ten-line program's picture after two clicks, drawn independently by vexlo-draw.
printf 'VEXLO_MOUSE(10, 20);\nVEXLO_MOUSE(-100, -50);\n' >"$work/ten.scr"
printf 'logging off\nrectangle 9 -300 250 300 -250 0\ncircle 5 10 20 9\ncircle 5 -100 -50 9\n' |
  "$build/tools/vexlo-draw" --png "$work/ten.expected.png" >/dev/null ||
  fail "vexlo-draw could not draw the expected picture"

# replays PROGRAM SCRIPT EXPECTED [ENV...]: the headless run ends on the expected picture.
replays() {
  local program="$1" script="$2" expected="$3"
  shift 3
  rm -f "$work/replayed.png"
  env "$@" "$run" --script "$script" --png "$work/replayed.png" -- "$program" >/dev/null 2>&1 ||
    fail "$(basename "$program"): replay failed"
  cmp -s "$work/replayed.png" "$expected" ||
    fail "$(basename "$program"): the replay does not end on $(basename "$expected")"
}

# shellcheck disable=SC2046
cc -std=c99 -Wall -Wextra -Wpedantic -Werror $flags "$work/ten.c" -o "$work/ten-c" \
  $(pkg-config --cflags --libs vexlo) || fail "C program does not build with pkg-config"
if [ -x "$work/ten-c" ]; then
  check_no_display "$work/ten-c" LD_LIBRARY_PATH="$libdir"
  replays "$work/ten-c" "$work/ten.scr" "$work/ten.expected.png" LD_LIBRARY_PATH="$libdir"
fi

cc -std=c99 -Wall -Wextra -Wpedantic -Werror $flags "$docdir/bouncing_ball.c" -o "$work/ball" \
  $(pkg-config --cflags --libs vexlo) || fail "the installed example does not build with pkg-config"
[ -x "$work/ball" ] && replays "$work/ball" "$docdir/bouncing_ball.scr" "$docdir/bouncing_ball.png" \
  LD_LIBRARY_PATH="$libdir"

c++ -Wall -Wextra -Wpedantic -Werror $flags "$work/ten.cpp" -o "$work/ten-cpp" \
  $(pkg-config --cflags --libs vexlo) || fail "C++ program does not build with pkg-config"
[ -x "$work/ten-cpp" ] && check_no_display "$work/ten-cpp" LD_LIBRARY_PATH="$libdir"

# The static library with the modules of Requires.private (linked shared: a static GTK needs
# more than a desktop has installed) and what Libs.private adds.
private_modules=$(pkg-config --print-requires-private vexlo | awk '{ print $1 }')
private_libs=$(pkg-config --static --libs-only-other --libs-only-l vexlo | tr ' ' '\n' |
  grep -E '^-l(stdc\+\+|m)$' | tr '\n' ' ')
case "$private_libs" in *-lstdc++*) ;; *) fail "Libs.private lacks -lstdc++" ;; esac
cc -std=c99 $flags "$work/ten.c" -o "$work/ten-static" $(pkg-config --cflags vexlo) \
  "$libdir/libvexlo.a" $(pkg-config --libs $private_modules) $private_libs ||
  fail "C program does not link the static library"
if [ -x "$work/ten-static" ]; then
  readelf -d "$work/ten-static" | grep -q 'libvexlo' && fail "static build still needs libvexlo.so"
  check_no_display "$work/ten-static"
  replays "$work/ten-static" "$work/ten.scr" "$work/ten.expected.png"
fi

mkdir -p "$work/cmake"
cat >"$work/cmake/CMakeLists.txt" <<'PROJECT'
cmake_minimum_required(VERSION 3.20)
project(ten C)
find_package(VEXLO 1 REQUIRED)
add_executable(ten-cmake ten.c)
target_link_libraries(ten-cmake PRIVATE VEXLO::vexlo)
PROJECT
cp "$work/ten.c" "$work/cmake/"
if cmake -S "$work/cmake" -B "$work/cmake/build" -DCMAKE_PREFIX_PATH="$root$prefix" \
  -DCMAKE_C_FLAGS="$flags" >"$work/cmake.log" 2>&1 &&
  cmake --build "$work/cmake/build" >>"$work/cmake.log" 2>&1; then
  check_no_display "$work/cmake/build/ten-cmake"
  replays "$work/cmake/build/ten-cmake" "$work/ten.scr" "$work/ten.expected.png"
else
  cat "$work/cmake.log"
  fail "find_package(VEXLO) build"
fi

# The installed examples build as they are, with their own CMakeLists.txt.
if cmake -S "$docdir" -B "$work/examples" -DCMAKE_PREFIX_PATH="$root$prefix" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >"$work/examples.log" 2>&1 &&
  cmake --build "$work/examples" >>"$work/examples.log" 2>&1; then
  replays "$work/examples/bouncing_ball" "$docdir/bouncing_ball.scr" "$docdir/bouncing_ball.png"
  replays "$work/examples/paint" "$docdir/paint.scr" "$docdir/paint.png"
else
  cat "$work/examples.log"
  fail "the installed examples do not build with find_package(VEXLO)"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "kit install test passed"
