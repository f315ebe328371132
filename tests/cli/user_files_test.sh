#!/usr/bin/env bash
# The user's files as the tools and the game meet them: a FIFO beside a script, outputs named by
# device names and through links, a write past the size limit, the kept settings and scores
# through a symbolic link, a table too large to be the game's, and what a killed game left.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

replay="${ZK_BINARY_DIR:?}/tools/zanto-replay"
draw="${ZK_BINARY_DIR:?}/tools/vexlo-draw"
run="${ZK_BINARY_DIR:?}/tools/vexlo-run"
game="${ZK_BINARY_DIR:?}/app/zanto-korvelim"
game_script="${ZK_SOURCE_DIR:?}/tests/data/game_to_its_end.scr"
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
mkdir "$HOME"

script="$work/play.scr"
printf 'VEXLO_PERIODIC(3);\nVEXLO_KBD(49);\n' >"$script"
calls="$work/calls.txt"
printf 'rectangle 1 -300 250 300 -250 0\n' >"$calls"

no_temporary_left() {
  local left
  left="$(find "$1" -maxdepth 1 \( -name '.vexlo-*' -o -name 'scores.??????' -o -name 'settings.??????' \) | head -1)"
  [ -z "$left" ] || fail "$2: a temporary file is left: $left"
}

is_png() {
  [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ]
}

# --- a FIFO named as the script's companion is refused at once, not waited on
mkfifo "$script.session"
timeout 60 "$replay" --script "$script" --png "$work/fifo.png" >/dev/null 2>"$work/err"
status=$?
[ "$status" -ne 124 ] || fail "zanto-replay waits on a FIFO companion"
[ "$status" -eq 0 ] && is_png "$work/fifo.png" ||
  fail "zanto-replay with a FIFO companion: exit $status, $(cat "$work/err")"
if [ -x "$game" ]; then
  timeout 60 "$run" --script "$script" --png "$work/fifo-run.png" -- "$game" >/dev/null 2>&1
  status=$?
  [ "$status" -ne 124 ] || fail "vexlo-run waits on a FIFO companion"
  [ "$status" -eq 0 ] || fail "vexlo-run with a FIFO companion: exit $status"
fi
rm "$script.session"

# --- device names are the descriptors the program was given, written in place
# tool | option | how the output is named and taken | what must hold
printf 'keep\n' >"$work/log"
"$replay" --script "$script" --png /dev/stdout >>"$work/log" 2>"$work/err" ||
  fail "--png /dev/stdout >>log: $(cat "$work/err")"
[ "$(head -n 1 "$work/log")" = keep ] && tail -c +6 "$work/log" >"$work/tail.png" &&
  is_png "$work/tail.png" || fail "--png /dev/stdout >>log did not append the PNG to what was there"
printf 'keep\n' >"$work/log"
"$draw" --png /dev/stdout "$calls" >>"$work/log" 2>"$work/err" ||
  fail "vexlo-draw --png /dev/stdout >>log: $(cat "$work/err")"
[ "$(head -n 1 "$work/log")" = keep ] || fail "vexlo-draw --png /dev/stdout >>log lost what was there"

"$replay" --script "$script" --png /dev/stdout 2>"$work/err" | cat >"$work/piped.png"
is_png "$work/piped.png" || fail "--png /dev/stdout into a pipe: $(cat "$work/err")"
"$replay" --script "$script" --png /dev/fd/3 3>"$work/fd3.png" 2>"$work/err"
is_png "$work/fd3.png" || fail "--png /dev/fd/3: $(cat "$work/err")"
"$replay" --script "$script" --png /dev/stderr 2>"$work/stderr.png" >/dev/null
is_png "$work/stderr.png" || fail "--png /dev/stderr did not write the PNG to standard error"

# Two outputs that are one descriptor, or one file behind two descriptors: refused before the run.
while IFS='|' read -r what args; do
  printf 'old\n' >"$work/out"
  eval "\"\$replay\" --script \"\$script\" $args" 2>"$work/err"
  status=$?
  [ "$status" -eq 2 ] && grep -q 'name one file' "$work/err" ||
    fail "$what: exit $status, $(cat "$work/err")"
  [ "$(cat "$work/out")" = old ] || fail "$what: the file was written before the refusal"
done <<'EOF'
--wav /dev/stdout --trace -|--wav /dev/stdout --trace - >>"$work/out"
--png /dev/stdout --trace /dev/fd/1|--png /dev/stdout --trace /dev/fd/1 >>"$work/out"
--png - --trace PATH >>PATH|--png - --trace "$work/out" >>"$work/out"
--png /dev/fd/3 --trace /dev/fd/4, one file|--png /dev/fd/3 --trace /dev/fd/4 3>>"$work/out" 4>>"$work/out"
EOF

# --- an output through a dangling link to another output of the run: refused, the link kept
ln -s same2.out "$work/link.out"
(cd "$work" && "$replay" --script "$script" --trace same2.out --text-png link.out) 2>"$work/err"
status=$?
[ "$status" -eq 2 ] && grep -q 'name one file: link.out' "$work/err" ||
  fail "a dangling link to another output: exit $status, $(cat "$work/err")"
[ -L "$work/link.out" ] && [ ! -e "$work/same2.out" ] ||
  fail "a refused run through a dangling link changed the files"
(cd "$work" && "$replay" --script "$script" --text-png link.out) 2>"$work/err" ||
  fail "an output through a dangling link: $(cat "$work/err")"
[ -L "$work/link.out" ] && is_png "$work/same2.out" ||
  fail "an output through a dangling link did not make the name it points at, keeping the link"

# --- an output with a hard link: written under the name given, the other name told of and kept
printf 'old\n' >"$work/hard.png"
ln "$work/hard.png" "$work/hard-other.png"
"$replay" --script "$script" --png "$work/hard.png" 2>"$work/err" || fail "--png to a hard link failed"
is_png "$work/hard.png" && [ "$(cat "$work/hard-other.png")" = old ] ||
  fail "a hard-linked output: the name given was not written, or the other name lost its contents"
[ "$(cat "$work/err")" = "zanto-replay: $work/hard.png: its other name (a hard link) keeps the earlier contents" ] ||
  fail "a hard-linked output is not told of: $(cat "$work/err")"

# --- past the file size limit: one line, no temporary, the target as it was
mkdir "$work/limit"
printf 'old\n' >"$work/limit/big.png"
(ulimit -f 1 && exec "$replay" --script "$script" --png "$work/limit/big.png") 2>"$work/err"
status=$?
[ "$status" -eq 1 ] && [ "$(cat "$work/err")" = "zanto-replay: cannot write $work/limit/big.png: File too large" ] ||
  fail "--png past the size limit: exit $status, $(cat "$work/err")"
[ "$(cat "$work/limit/big.png")" = old ] || fail "--png past the size limit changed the target"
no_temporary_left "$work/limit" "--png past the size limit"

# --- the kept scores and settings through symbolic links: written through, the links kept
mkdir -p "$work/real" "$work/links"
ln -s ../real/scores "$work/links/scores"
"$replay" --time 777 --script "$game_script" --scores "$work/links/scores" >"$work/out" 2>&1 ||
  fail "the game's run with linked scores: $(cat "$work/out")"
[ -L "$work/links/scores" ] && grep -qx 'points 1290' "$work/real/scores" ||
  fail "the scores were not kept through the link, or the link was replaced"
# The Scenery menu, Night: the settings change and are written.
printf 'VEXLO_PERIODIC(98);\nVEXLO_MOUSE(0, -110);\nVEXLO_PERIODIC(3);\nVEXLO_MOUSE(98, 233);\nVEXLO_MOUSE(98, 184);\nVEXLO_PERIODIC(2);\n' \
  >"$work/night.scr"
printf 'volume = 7\n' >"$work/real/settings"
chmod 640 "$work/real/settings"
ln -s ../real/settings "$work/links/settings"
"$replay" --time 5 --script "$work/night.scr" --settings "$work/links/settings" >"$work/out" 2>&1 ||
  fail "the run with linked settings: $(cat "$work/out")"
[ -L "$work/links/settings" ] && grep -qx 'night = on' "$work/real/settings" &&
  grep -qx 'volume = 7' "$work/real/settings" ||
  fail "the settings were not written through the link, or the link was replaced"
[ "$(stat -c %a "$work/real/settings")" = 640 ] || fail "the settings' mode was not kept"

# Past the size limit the settings stay as they were, with the game's message and no temporary.
printf 'volume = 7\n' >"$work/real/settings"
# Standard error is a file under the same limit: the game's message must not end it either.
(ulimit -f 0 && exec "$replay" --time 5 --script "$work/night.scr" --settings "$work/real/settings") \
  >"$work/out-limited" 2>&1
status=$?
[ "$status" -ne 153 ] || fail "the game was killed by SIGXFSZ telling of the settings"
(ulimit -f 0 && exec "$replay" --time 5 --script "$work/night.scr" --settings "$work/real/settings") \
  2>&1 | cat >"$work/out"
status=${PIPESTATUS[0]}
[ "$status" -ne 153 ] || fail "the game was killed by SIGXFSZ writing the settings"
grep -q "Cannot write the settings $work/real/settings: File too large" "$work/out" ||
  fail "the settings past the size limit give no message: $(cat "$work/out")"
[ "$(cat "$work/real/settings")" = "volume = 7" ] || fail "the settings past the size limit changed"
no_temporary_left "$work/real" "the settings past the size limit"

# Past the size limit the scores stay as they were, with the game's message and no temporary.
cp "$work/real/scores" "$work/real/scores.before"
(ulimit -f 1 && exec "$replay" --time 777 --script "$game_script" --scores "$work/real/scores" \
  --text-png "$work/limit-text.png") >"$work/out" 2>&1
status=$?
[ "$status" -ne 153 ] || fail "the game was killed by SIGXFSZ writing the scores"
cmp -s "$work/real/scores" "$work/real/scores.before" || fail "the scores past the size limit changed"
rm "$work/real/scores.before"
no_temporary_left "$work/real" "the scores past the size limit"

# --- what a killed game left beside the scores goes with the next run that takes the lock
printf 'partial' >"$work/real/scores.Xy12Ab"
chmod 600 "$work/real/scores.Xy12Ab"
printf 'partial' >"$work/real/.vexlo-Xy12Ab34"
printf 'mine' >"$work/real/scores.backup"
chmod 600 "$work/real/scores.backup"
"$replay" --time 5 --script "$script" --scores "$work/real/scores" >/dev/null 2>&1 ||
  fail "the run after a killed one failed"
[ ! -e "$work/real/scores.Xy12Ab" ] && [ ! -e "$work/real/.vexlo-Xy12Ab34" ] ||
  fail "the temporaries a killed game left are still there"
[ -e "$work/real/scores.backup" ] || fail "a file of the player's beside the scores was removed"

# --- a table larger than ten entries at the record's cap is refused, and its memory never taken
mkdir "$work/huge"
truncate -s 4G "$work/huge/scores"
[ -n "${ASAN_OPTIONS:-}" ] || (ulimit -v 3000000 && exec "$replay" --time 5 --script "$script" --scores "$work/huge/scores" \
  --text-png "$work/huge.png") >"$work/out" 2>&1
status=$?
# Refused with its one line, and the run fails for it: the scores were not kept.
[ -n "${ASAN_OPTIONS:-}" ] || [ "$status" -eq 1 ] ||
  fail "a 4 GB sparse table: exit $status, $(head -c 300 "$work/out")"
[ "$(stat -c %s "$work/huge/scores")" = 4294967296 ] || fail "the 4 GB table was changed"

finish "user files test passed"
