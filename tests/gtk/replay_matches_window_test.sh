# A game recorded in the real window with Ctrl+R plays back to the picture the window showed:
# headless in zanto-replay given the script alone (its companion gives the calendar time the
# window saw), and in a new window with Ctrl+P.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"
game="$ZK_BINARY_DIR/app/zanto-korvelim"
replay="$ZK_BINARY_DIR/tools/zanto-replay"
grabber="$ZK_BINARY_DIR/tests/zk-grab-window"
require "$game" "$replay" "$grabber"
zk_start_display

# The game seeds its generator from the calendar time once at start: freeze it, so the headless
# run can be given the same seconds.
frozen='2026-12-18 12:00:00'
seed=$(date -u -d "$frozen" +%s)
freeze_calendar "$frozen"

run_dir="$zk_work/run"
mkdir "$run_dir"
cd "$run_dir" || fail "cannot enter $run_dir"

# Kept on failure for inspection, next to the build.
keep_dir="$ZK_BINARY_DIR/Testing/replay_matches_window"
rm -rf "$keep_dir"

# grab FILE: the drawing area as it stands on the screen. The pointer is moved off the window
# first so that no cursor can be in the picture.
grab() {
  xdotool mousemove 1270 1015
  "$grabber" grab "$area_x" "$area_y" 601 501 "$1" >/dev/null || fail "cannot grab the screen"
}

# same_picture A B NAME: the two pictures agree in every pixel; otherwise both are kept with a
# picture of the differences and the test fails with their count.
same_picture() {
  local report
  if report=$("$grabber" compare "$1" "$2" "$zk_work/$3-diff.png"); then return 0; fi
  mkdir -p "$keep_dir"
  cp "$1" "$keep_dir/$3-window.png"
  cp "$2" "$keep_dir/$3-replay.png"
  [ -f "$zk_work/$3-diff.png" ] && cp "$zk_work/$3-diff.png" "$keep_dir/$3-diff.png"
  cp VEXLO.SCR "$keep_dir/" 2>/dev/null
  fail "$3: the window and the replay differ: $report (pictures in $keep_dir)"
}

# The title screen as it stands once its aircraft have arrived (97 ticks), drawn headless.
printf 'VEXLO_PERIODIC(120);\n' >"$zk_work/title.scr"
"$replay" --time "$seed" --script "$zk_work/title.scr" --png "$zk_work/title-replay.png" \
  >"$zk_work/title-replay.out" 2>"$zk_work/title-replay.err" || fail "zanto-replay of the title failed"

# --- recording in the real window
start_frozen record "$game"
xdotool key --delay 30 ctrl+r
# The intro and the title take some 10 s in the window. The ticks recorded alone must reach the
# title screen in the replay too, so the first click waits a second beyond it: more ticks than
# came before Ctrl+R.
for _ in $(seq 1 240); do # some two minutes under load
  sleep 0.5
  grab "$zk_work/title-window.png"
  "$grabber" compare "$zk_work/title-window.png" "$zk_work/title-replay.png" >/dev/null && break
done
same_picture "$zk_work/title-window.png" "$zk_work/title-replay.png" title
sleep 1.5
click 300 360 # PLAY GAME at kit (0, -110)
sleep 1
plays=("1 150 80" "2 420 120" "3 300 60" "4 500 150")
for play in "${plays[@]}"; do
  read -r key column row <<<"$play"
  xdotool type --delay 30 "$key"
  sleep 0.3
  click "$column" "$row"
  sleep 1.2
done
xdotool windowfocus --sync "$graphics"
xdotool key --delay 30 ctrl+h
# A tick already pending when the animation stops is still delivered, and recorded.
sleep 1
xdotool key --delay 30 ctrl+r
sleep 0.5
grab "$zk_work/window.png"
quit_program "zanto-korvelim (record)"

# --- the script holds the whole play, from the title on
[ -s VEXLO.SCR ] || fail "Ctrl+R wrote no VEXLO.SCR"
first=$(head -n 1 VEXLO.SCR)
ticks=$(sed -n 's/^VEXLO_PERIODIC(\([0-9]*\));$/\1/p' <<<"$first")
if [ -z "$ticks" ] || [ "$ticks" -lt 97 ]; then
  fail "the script starts with \"$first\", not the title's 97 ticks or more"
fi
echo "recorded $(wc -l <VEXLO.SCR) lines, from $ticks title ticks on"
expected_lines=("VEXLO_MOUSE(0, -110);")
for play in "${plays[@]}"; do
  read -r key column row <<<"$play"
  expected_lines+=("VEXLO_KBD($(printf '%d' "'$key"));" "VEXLO_MOUSE($((column - 300)), $((250 - row)));")
done
# The events in their order, with runs of ticks between them.
actual=$(grep -v '^VEXLO_PERIODIC([0-9]*);$' VEXLO.SCR)
[ "$actual" = "$(printf '%s\n' "${expected_lines[@]}")" ] ||
  fail "the script's clicks and keys are not those played: $(tr '\n' ' ' <<<"$actual")"
tail -n 1 VEXLO.SCR | grep -qx 'VEXLO_PERIODIC([0-9]*);' ||
  fail "the script does not end with the ticks after the last click"

# --- the companion says when the session started and what came before Ctrl+R
[ -s VEXLO.SCR.session ] || fail "the recording left no VEXLO.SCR.session beside the script"
grep -qx "start $seed" VEXLO.SCR.session ||
  fail "the companion does not give the session's start $seed: $(head -n 3 VEXLO.SCR.session)"

# --- the headless replay, given only the script, ends on the same picture
"$replay" --script VEXLO.SCR --frames frames >"$zk_work/replay.out" \
  2>"$zk_work/replay.err" || fail "zanto-replay failed"
# One frame after each event: those before the recording and the whole script.
count_events() { awk -F'[()]' '/^VEXLO_PERIODIC/ {n += $2; next} /^VEXLO_/ {n += 1} END {print n + 0}'; }
events=$(($(count_events <VEXLO.SCR) + $(sed -n '/^before$/,$p' VEXLO.SCR.session | count_events)))
[ "$(ls frames | wc -l)" -eq "$events" ] ||
  fail "zanto-replay framed $(ls frames | wc -l) events of the session's $events"
last_frame=$(ls frames | sort | tail -n 1)
same_picture "$zk_work/window.png" "frames/$last_frame" replay

# --- a new window plays the script back with Ctrl+P to the same picture
start_frozen playback "$game"
xdotool key --delay 30 ctrl+p
# The script's PLAY GAME starts the animation again; a Ctrl+H after it, while scripted events
# still come, keeps live ticks from following the script's end. Until the picture stands,
# halting again does no harm: playback does not wait for the animation.
matched=0
for _ in $(seq 1 480); do # some two minutes under load
  sleep 0.25
  xdotool key --delay 30 ctrl+h
  grab "$zk_work/playback.png"
  if "$grabber" compare "$zk_work/playback.png" "frames/$last_frame" >/dev/null; then
    matched=1
    break
  fi
done
[ "$matched" -eq 1 ] || same_picture "$zk_work/playback.png" "frames/$last_frame" playback
# Nothing moves once the script is spent.
sleep 1
grab "$zk_work/playback-later.png"
same_picture "$zk_work/playback-later.png" "frames/$last_frame" playback-stands
quit_program "zanto-korvelim (playback)"

echo "replay matches window test passed"
