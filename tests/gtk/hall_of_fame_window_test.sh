#!/usr/bin/env bash
# The hall of fame in the real window, starting with an empty $XDG_DATA_HOME: a game played to
# its end keeps its score; the program started again shows it under Options, High Scores, drawn
# as the headless run draws the same table; and zanto-replay --verify-scores confirms its points
# by replaying the session kept with it.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"
game="$ZK_BINARY_DIR/app/zanto-korvelim"
replay="$ZK_BINARY_DIR/tools/zanto-replay"
grabber="$ZK_BINARY_DIR/tests/zk-grab-window"
require "$game" "$replay" "$grabber"
zk_start_display

scores="$XDG_DATA_HOME/zanto-korvelim/scores"
[ -z "$(ls -A "$XDG_DATA_HOME")" ] || fail "$XDG_DATA_HOME is not empty at the start"

# The game over comes from a known game: the calendar clock frozen at the seed the script was
# made for.
freeze_calendar '1970-01-01 00:12:57'
run_dir="$zk_work/run"
mkdir "$run_dir"
cd "$run_dir" || fail "cannot enter $run_dir"
cp "$ZK_SOURCE_DIR/tests/data/game_to_its_end.scr" VEXLO.SCR

# --- a game to its end: the script plays it (Hard, level 15, shots until the city is gone)
start_frozen play "$game"
xdotool key --delay 30 ctrl+p
wait_for 240 test -s "$scores" || fail "no score was kept in $scores after the game's end"
quit_program "zanto-korvelim (play)"
grep -qx 'points 1290' "$scores" || fail "the kept entry is not the game's 1290 points: $(head -n 8 "$scores")"
[ "$(grep -c '^entry$' "$scores")" -eq 1 ] || fail "more than the one entry kept"

# --- the proof: the session kept with the entry replays to the same points
"$replay" --verify-scores "$scores" >"$zk_work/verify.out" 2>"$zk_work/verify.err" ||
  fail "zanto-replay --verify-scores did not confirm the entry: $(cat "$zk_work/verify.out")"
grep -q 'points kept 1290, level 15.*points reached 1290, level 15: confirmed' "$zk_work/verify.out" ||
  fail "the proof does not say the points agree: $(cat "$zk_work/verify.out")"

# --- started again: Options, High Scores shows the entry
# The same table drawn headless: the High Scores panel from (-100, 100) to (100, -100).
cp "$scores" "$zk_work/scores-copy"
printf 'VEXLO_PERIODIC(120);\nVEXLO_MOUSE(0, -110);\nVEXLO_PERIODIC(3);\nVEXLO_MOUSE(-99, 233);\nVEXLO_MOUSE(-99, 140);\n' \
  >"$zk_work/high-scores.scr"
"$replay" --time 777 --script "$zk_work/high-scores.scr" --scores "$zk_work/scores-copy" \
  --png "$zk_work/high-scores-replay.png" --trace "$zk_work/high-scores.trace" \
  >"$zk_work/hs-replay.out" 2>"$zk_work/hs-replay.err" || fail "zanto-replay of the High Scores failed"
grep -qxF 'text 1 -60 60 12 "points: 1290"' "$zk_work/high-scores.trace" ||
  fail "the headless High Scores window does not show the entry"
"$grabber" crop "$zk_work/high-scores-replay.png" 200 150 201 201 "$zk_work/panel-replay.png" ||
  fail "cannot crop the headless picture"

rm VEXLO.SCR
start_frozen again "$game"
# The title stands after 97 ticks (some 10 s); PLAY GAME answers only then, so it is clicked until
# the Options menu it leads to opens.
shown=0
for _ in $(seq 1 80); do # some two minutes under load
  sleep 0.5
  click 300 360 # PLAY GAME at kit (0, -110)
  sleep 0.3
  click 201 17 # Options at kit (-99, 233)
  sleep 0.3
  click 201 110 # High Scores at kit (-99, 140)
  sleep 0.5
  xdotool mousemove 1270 1015
  "$grabber" grab $((area_x + 200)) $((area_y + 150)) 201 201 "$zk_work/panel-window.png" >/dev/null ||
    fail "cannot grab the screen"
  if "$grabber" compare "$zk_work/panel-window.png" "$zk_work/panel-replay.png" >/dev/null; then
    shown=1
    break
  fi
done
if [ "$shown" -ne 1 ]; then
  keep_dir="$ZK_BINARY_DIR/Testing/hall_of_fame_window"
  mkdir -p "$keep_dir"
  cp "$zk_work/panel-window.png" "$zk_work/panel-replay.png" "$scores" "$keep_dir/"
  fail "the window's High Scores is not the kept table (pictures in $keep_dir): $("$grabber" compare "$zk_work/panel-window.png" "$zk_work/panel-replay.png")"
fi
quit_program "zanto-korvelim (again)"
[ ! -s "$zk_work/play.err" ] || fail "standard error of the game: $(head -c 300 "$zk_work/play.err")"
echo "hall of fame window test passed"
