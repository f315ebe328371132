# The game on a real X server where no sound can be had (no sound server to reach, OpenAL Soft
# kept to the server's output): it starts without waiting, plays its sounds into nothing, says so
# in one line on standard error and ends on Ctrl+Q with status 0.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"
game="$ZK_BINARY_DIR/app/zanto-korvelim"
[ -x "$game" ] || fail "no $game"
zk_start_display

mkdir -p "$zk_work/runtime"
chmod 700 "$zk_work/runtime"
XDG_RUNTIME_DIR="$zk_work/runtime" PULSE_SERVER="unix:$zk_work/runtime/no-server" \
  ALSOFT_DRIVERS=pulse "$game" --reduce-flashing >"$zk_work/game.out" 2>"$zk_work/game.err" &
zk_program_pid=$!
zk_graphics_window "zanto-korvelim"
click 300 250 # skips the intro
sleep 1
click 300 360 # PLAY GAME at kit (0, -110): the level banner sounds
sleep 1
for column in 150 300 450; do
  click "$column" 120 # a shot, its burst
  sleep 0.7
done
xdotool key --delay 30 ctrl+s ctrl+s # sound off and on again
# The output fails beside the game; the next sound after it tells.
wait_for "$zk_deadline" grep -q 'No sound' "$zk_work/game.err" || fail "no word on standard error of no sound"
[ -d "/proc/$zk_program_pid" ] || fail "zanto-korvelim ended while playing"
xdotool key --delay 30 ctrl+q
zk_wait_exit "$zk_deadline" "zanto-korvelim after Ctrl+Q"
[ "$zk_status" -eq 0 ] || fail "zanto-korvelim ended with status $zk_status after Ctrl+Q"
told=$(cat "$zk_work/game.err")
[[ "$told" =~ ^zanto-korvelim:\ No\ sound:\ [^$'\n']*\;\ playing\ silent\.$ ]] ||
  fail "standard error is not the one line of no sound: $told"
echo "sound without server test passed"
