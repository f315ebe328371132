#!/usr/bin/env bash
# zanto-korvelim --watch PROOF in the real window: the proof's game plays from its start at the
# timer's pace and ends on the picture the runner draws at the proof's end; the player's scores
# and settings are neither read nor written.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"
game="$ZK_BINARY_DIR/app/zanto-korvelim"
replay="$ZK_BINARY_DIR/tools/zanto-replay"
grabber="$ZK_BINARY_DIR/tests/zk-grab-window"
require "$game" "$replay" "$grabber"
zk_start_display

# The proof of a game played headless to the hall of fame, and the runner's picture at its end.
"$replay" --time 777 --script "$ZK_SOURCE_DIR/tests/data/game_to_its_end.scr" \
  --scores "$zk_work/scores" >/dev/null 2>&1 || fail "the headless game failed"
"$replay" --export-score 1 --scores "$zk_work/scores" "$zk_work/game.proof" ||
  fail "the proof could not be exported"
awk '/^events / {n = $2; next} n > 0 {print; n--}' "$zk_work/game.proof" >"$zk_work/events.scr"
# The picture after the proof's last event (the run's own end adds a pass for its quit).
last=$(awk -F'[()]' '/^VEXLO_PERIODIC/ {n += $2; next} {n++} END {print n}' "$zk_work/events.scr")
"$replay" --time 777 --script "$zk_work/events.scr" --frames "$zk_work/frames" \
  >/dev/null 2>&1 || fail "the runner's replay of the proof failed"
cp "$zk_work/frames/event-$(printf %06d "$last").png" "$zk_work/end-replay.png" ||
  fail "the runner drew no picture for the proof's last event ($last)"

"$game" --watch "$zk_work/game.proof" >"$zk_work/watch.out" 2>"$zk_work/watch.err" &
zk_program_pid=$!
zk_graphics_window "watch"
# The game takes some 52 s of ticks; the window may be slower, never faster.
matches_end() {
  xdotool mousemove 1270 1015
  "$grabber" grab "$area_x" "$area_y" 601 501 "$zk_work/end-window.png" >/dev/null &&
    "$grabber" compare "$zk_work/end-window.png" "$zk_work/end-replay.png" >/dev/null
}
if ! wait_for 300 matches_end; then
  keep_dir="$ZK_BINARY_DIR/Testing/watch_proof_window"
  mkdir -p "$keep_dir"
  cp "$zk_work/end-window.png" "$zk_work/end-replay.png" "$keep_dir/"
  fail "the watched game did not end on the runner's picture (pictures in $keep_dir)"
fi
quit_program "zanto-korvelim --watch"
[ -z "$(find "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" -mindepth 1)" ] ||
  fail "watching wrote the player's files: $(find "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" -mindepth 1)"
[ ! -s "$zk_work/watch.err" ] || fail "standard error of the watch: $(head -c 300 "$zk_work/watch.err")"

# A damaged proof is refused before any window opens, with one line.
head -n 5 "$zk_work/game.proof" >"$zk_work/cut.proof"
"$game" --watch "$zk_work/cut.proof" >/dev/null 2>"$zk_work/cut.err"
status=$?
[ "$status" -eq 2 ] || fail "--watch of a damaged proof: exit $status, expected 2"
[ "$(wc -l <"$zk_work/cut.err")" -eq 1 ] && grep -q '^zanto-korvelim: cannot watch .*: damaged at line' "$zk_work/cut.err" ||
  fail "--watch of a damaged proof: not its one line: $(cat "$zk_work/cut.err")"
echo "watch proof window test passed"
