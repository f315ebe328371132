#!/usr/bin/env bash
# The game's windows carry the class its desktop entry names (StartupWMClass) and its icon: from
# the icon theme when the icon is installed, else the built-in pictures at every drawn size.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"
game="$ZK_BINARY_DIR/app/zanto-korvelim"
[ -x "$game" ] || fail "no $game"
zk_start_display

entry_class="$(sed -n 's/^StartupWMClass=//p' "$ZK_SOURCE_DIR/data/zanto-korvelim.desktop.in")"
[ "$entry_class" = "zanto-korvelim" ] || fail "desktop entry's StartupWMClass is $entry_class"

# Runs the game with only the given data directory, and keeps what xprop says of both windows.
run_game() {
  local data_dir="$1" name="$2"
  mkdir -p "${data_dir%%:*}"
  XDG_DATA_DIRS="$data_dir" XDG_DATA_HOME="$data_dir/home" HOME="$zk_work/home" \
    "$game" >"$zk_work/$name.out" 2>"$zk_work/$name.err" &
  zk_program_pid=$!
  wait_for "$zk_deadline" has_window "VEXLO Graphics" || fail "$name: no window \"VEXLO Graphics\""
  local title
  for title in "VEXLO Graphics" "VEXLO Text"; do
    xprop -id "$(xdotool search --name "^$title\$" | head -n 1)" WM_CLASS _NET_WM_ICON \
      >"$zk_work/$name-${title#VEXLO }.xprop"
  done
  kill "$zk_program_pid"
  wait "$zk_program_pid" 2>/dev/null
  zk_program_pid=""
}

# No icon installed: the built-in pictures, every size that GDK puts on an X window (it leaves
# out the 256 x 256 one, above its limit for the property).
run_game "$zk_work/empty" builtin
for window in Graphics Text; do
  grep -qx 'WM_CLASS(STRING) = "zanto-korvelim", "zanto-korvelim"' "$zk_work/builtin-$window.xprop" ||
    fail "$window window's class: $(grep WM_CLASS "$zk_work/builtin-$window.xprop")"
  for size in 16 32 48 64 128; do
    grep -q "Icon ($size x $size):" "$zk_work/builtin-$window.xprop" ||
      fail "$window window has no built-in ${size}x$size icon"
  done
done

# The icons installed in a theme: the window takes its icon from there.
theme="$zk_work/theme"
DESTDIR="$theme" cmake --install "$ZK_BINARY_DIR" --component game --prefix / >/dev/null ||
  fail "cannot install the icons"
[ -f /usr/share/icons/hicolor/index.theme ] && cp /usr/share/icons/hicolor/index.theme "$theme/share/icons/hicolor/"
# The mime database under /usr/share is needed to load icons from a theme.
run_game "$theme/share:/usr/share" themed
grep -q "Icon (" "$zk_work/themed-Graphics.xprop" || fail "no icon from the installed theme"
grep -q "Could not load" "$zk_work/themed.err" && fail "the theme's icon did not load: $(cat "$zk_work/themed.err")"
grep -qx 'WM_CLASS(STRING) = "zanto-korvelim", "zanto-korvelim"' "$zk_work/themed-Graphics.xprop" ||
  fail "class with the theme: $(grep WM_CLASS "$zk_work/themed-Graphics.xprop")"
echo "window identity test passed"
