#!/usr/bin/env bash
# The installed kit as an outside program sees it: an install of the build under a prefix the
# system does not search, then a ten-line C program (also as C++) and an installed example built
# against it as the reference says, with pkg-config (--static too) and with CMake's
# find_package(VEXLO); each build runs without a display, and replayed headless by the installed
# vexlo-run it ends on its expected picture.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build="${ZK_BINARY_DIR:?}"

# Installed in one place and then moved: nothing installed may hold the prefix it was installed at.
prefix="$work/kit"
cmake --install "$build" --prefix "$work/installed" >"$work/install.log" 2>&1 || {
  cat "$work/install.log"
  echo "FAIL: cmake --install"
  exit 1
}
mv "$work/installed" "$prefix"
pc=$(find "$prefix" -name vexlo.pc)
[ -n "$pc" ] || { echo "FAIL: no vexlo.pc installed"; exit 1; }
libdir=$(dirname "$(dirname "$pc")")
for f in "$prefix/include/vexlo/vexlo.h" "$libdir/libvexlo.so.1" \
  "$libdir/cmake/VEXLO/VEXLOConfig.cmake" "$libdir/cmake/VEXLO/VEXLOConfigVersion.cmake"; do
  [ -e "$f" ] || fail "not installed: ${f#$prefix/}"
done
# The static library is not offered: it would need a static GTK.
[ -e "$libdir/libvexlo.a" ] && fail "libvexlo.a is installed"
# Nothing private reaches the include directory: the program's header and the tests' one.
extra=$(cd "$prefix/include" && find . -type f ! -path ./vexlo/vexlo.h ! -path ./vexlo/vexlo_host.h)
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

export PKG_CONFIG_PATH="$libdir/pkgconfig"
pkg-config --exists vexlo || fail "pkg-config does not find vexlo"
version="$(sed -n 's/^project([^ ]* VERSION \([0-9.]*\).*/\1/p' "${ZK_SOURCE_DIR:?}/CMakeLists.txt")"
[ "$(pkg-config --modversion vexlo)" = "$version" ] || fail "vexlo.pc version $(pkg-config --modversion vexlo), not $version"
# Its paths point into the prefix, wherever the build was configured or installed to.
[ "$(cd "$(pkg-config --variable=libdir vexlo)" 2>/dev/null && pwd -P)" = "$(cd "$libdir" && pwd -P)" ] ||
  fail "vexlo.pc's libdir $(pkg-config --variable=libdir vexlo) is not $libdir"
[ "$(cd "$(pkg-config --variable=includedir vexlo)" 2>/dev/null && pwd -P)" = \
  "$(cd "$prefix/include" && pwd -P)" ] ||
  fail "vexlo.pc's includedir $(pkg-config --variable=includedir vexlo) is not $prefix/include"
# As the reference says for a kit under such a prefix: a run path to the kit's library.
rpath="-Wl,-rpath,$(pkg-config --variable=libdir vexlo)"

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

run="$prefix/bin/vexlo-run"
[ -x "$run" ] || fail "vexlo-run not installed"
docdir=$(dirname "$(find "$prefix" -path '*/examples/bouncing_ball.c' | head -n 1)")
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
  same_pixels "$work/replayed.png" "$expected" ||
    fail "$(basename "$program"): the replay does not end on $(basename "$expected")"
}

# shellcheck disable=SC2046
cc -std=c99 -Wall -Wextra -Wpedantic -Werror $flags "$work/ten.c" -o "$work/ten-c" \
  $(pkg-config --cflags --libs vexlo) $rpath || fail "C program does not build with pkg-config"
if [ -x "$work/ten-c" ]; then
  check_no_display "$work/ten-c"
  replays "$work/ten-c" "$work/ten.scr" "$work/ten.expected.png"
fi
# Without the run path, LD_LIBRARY_PATH finds the library instead.
# shellcheck disable=SC2046
cc -std=c99 $flags "$work/ten.c" -o "$work/ten-c-plain" $(pkg-config --cflags --libs vexlo) ||
  fail "C program does not build with pkg-config alone"
[ -x "$work/ten-c-plain" ] && check_no_display "$work/ten-c-plain" LD_LIBRARY_PATH="$libdir"

# shellcheck disable=SC2046
cc -std=c99 -Wall -Wextra -Wpedantic -Werror $flags "$docdir/bouncing_ball.c" -o "$work/ball" \
  $(pkg-config --cflags --libs vexlo) $rpath || fail "the installed example does not build with pkg-config"
[ -x "$work/ball" ] && replays "$work/ball" "$docdir/bouncing_ball.scr" "$docdir/bouncing_ball.png"

# shellcheck disable=SC2046
c++ -Wall -Wextra -Wpedantic -Werror $flags "$work/ten.cpp" -o "$work/ten-cpp" \
  $(pkg-config --cflags --libs vexlo) $rpath || fail "C++ program does not build with pkg-config"
[ -x "$work/ten-cpp" ] && check_no_display "$work/ten-cpp"

# --static works: there is only the shared library, so it names nothing more.
if static_flags=$(pkg-config --static --cflags --libs vexlo 2>"$work/err"); then
  [ "$static_flags" = "$(pkg-config --cflags --libs vexlo)" ] ||
    fail "pkg-config --static adds to the shared library's line: $static_flags"
  # shellcheck disable=SC2086
  cc -std=c99 $flags "$work/ten.c" -o "$work/ten-static" $static_flags $rpath ||
    fail "C program does not build with pkg-config --static"
  [ -x "$work/ten-static" ] && replays "$work/ten-static" "$work/ten.scr" "$work/ten.expected.png"
else
  fail "pkg-config --static fails: $(cat "$work/err")"
fi

# A program's own test, in C against the installed kit: the program runs in the test's process on
# the simulated windows through a script, and the test reads the picture and the messages.
cat >"$work/hosted.c" <<'PROGRAM'
#include <string.h>
#include <vexlo/vexlo_host.h>
static int ten(void) {
  int32_t x, y;
  char key;
  if (!vexlo_startup(0, 0, "", 1)) return 0;
  vexlo_draw_rectangle(VEXLO_NAVY_BLUE, -300, 250, 300, -250, 0);
  while (vexlo_next_event(&x, &y, &key) != VEXLO_QUIT) vexlo_draw_circle(VEXLO_YELLOW, x, y, 9);
  return vexlo_shutdown();
}
int main(int argc, char** argv) {
  int age, ended = 0;
  if (argc != 2) return 9;
  vexlo_host_choose_run(0, argv[1], 100);
  if (!ten()) return 1;
  /* (10, 20) is pixel (310, 230); the first row is the sky's. */
  if (vexlo_host_picture_pixel(310, 230) != 0xffff00) return 2;
  if (vexlo_host_picture_pixel(0, 0) != 0x003399) return 3;
  for (age = 0; vexlo_host_stored_message(age) != NULL; ++age) {
    if (strstr(vexlo_host_stored_message(age), "EOF encountered in script file") != NULL) ended = 1;
  }
  if (!ended || vexlo_host_messages_stored() < 1) return 4;
  vexlo_host_reset();
  return vexlo_host_stored_message(0) == NULL ? 0 : 5;
}
PROGRAM
# shellcheck disable=SC2046
if cc -std=c99 -Wall -Wextra -Wpedantic -Werror $flags "$work/hosted.c" -o "$work/hosted" \
  $(pkg-config --cflags --libs vexlo) $rpath; then
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY "$work/hosted" "$work/ten.scr" >/dev/null 2>"$work/err" || status=$?
  [ "$status" -eq 0 ] || fail "the program's own test: exit $status: $(cat "$work/err")"
else
  fail "a test of the program does not build against <vexlo/vexlo_host.h>"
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
if cmake -S "$work/cmake" -B "$work/cmake/build" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_FLAGS="$flags" >"$work/cmake.log" 2>&1 &&
  cmake --build "$work/cmake/build" >>"$work/cmake.log" 2>&1; then
  check_no_display "$work/cmake/build/ten-cmake"
  replays "$work/cmake/build/ten-cmake" "$work/ten.scr" "$work/ten.expected.png"
else
  cat "$work/cmake.log"
  fail "find_package(VEXLO) build"
fi

# The installed examples build as they are, with their own CMakeLists.txt.
if cmake -S "$docdir" -B "$work/examples" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >"$work/examples.log" 2>&1 &&
  cmake --build "$work/examples" >>"$work/examples.log" 2>&1; then
  replays "$work/examples/bouncing_ball" "$docdir/bouncing_ball.scr" "$docdir/bouncing_ball.png"
  replays "$work/examples/paint" "$docdir/paint.scr" "$docdir/paint.png"
else
  cat "$work/examples.log"
  fail "the installed examples do not build with find_package(VEXLO)"
fi

finish "kit install test passed"
