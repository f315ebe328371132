# A desktop that switches animations off (GTK's gtk-enable-animations, here from a GTK settings
# file in the test's own configuration directory) starts the game with reduced flashing, which
# its recordings keep in their note; with animations on it starts as ever.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"
game="$ZK_BINARY_DIR/app/zanto-korvelim"
require "$game"
zk_start_display

# name, the GTK setting's value ("" for no settings file), the note's reduce-flashing word.
cases=(
  "animations-off false on"
  "animations-on true off"
  "no-settings-file - off"
)
for row in "${cases[@]}"; do
  read -r name value expected <<<"$row"
  config="$zk_work/$name-config"
  mkdir -p "$config/gtk-3.0"
  if [ "$value" != "-" ]; then
    printf '[Settings]\ngtk-enable-animations=%s\n' "$value" >"$config/gtk-3.0/settings.ini"
  fi
  run_dir="$zk_work/$name"
  mkdir "$run_dir"
  cd "$run_dir" || fail "cannot enter $run_dir"
  XDG_CONFIG_HOME="$config" "$game" >"$zk_work/$name.out" 2>"$zk_work/$name.err" &
  zk_program_pid=$!
  zk_graphics_window "$name"
  xdotool key --delay 30 ctrl+r space ctrl+r
  wait_for 20 test -s VEXLO.SCR.session || fail "$name: the recording left no companion"
  quit_program "zanto-korvelim ($name)"
  grep -q " reduce-flashing=$expected\( \|$\)" VEXLO.SCR.session ||
    fail "$name: the session's note does not say reduce-flashing=$expected: $(grep -m1 settings VEXLO.SCR.session)"
  echo "$name: reduce-flashing=$expected"
done
echo "reduced motion window test passed"
