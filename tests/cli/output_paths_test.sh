#!/usr/bin/env bash
# Output paths of zanto-replay and vexlo-draw: nothing the user owns is destroyed, nothing blocks,
# and every failure is one line with the system's reason and its exit status.
#
# One table: (tool and option) x (what the path names), with the status, the message and what is
# left on disk. Then the script files the runner is given, and standard output on a full device.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

replay="${ZK_BINARY_DIR:?}/tools/zanto-replay"
draw="${ZK_BINARY_DIR:?}/tools/vexlo-draw"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

script="$work/play.scr"
printf 'VEXLO_PERIODIC(3);\nVEXLO_KBD(49);\n' >"$script"
calls="$work/calls.txt"
printf 'rectangle 1 -300 250 300 -250 0\npixel 2 0 0\n' >"$calls"
cp "$script" "$work/script.orig"
cp "$calls" "$work/calls.orig"

# Runs one tool with its output option at a path; the input is the script (zanto-replay) or the
# call file (vexlo-draw). Sets status, out (standard output's size) and err.
run_tool() {
  local tool="$1" option="$2" path="$3"
  if [ "$tool" = replay ]; then
    timeout 60 "$replay" --script "$script" "$option" "$path" >"$work/stdout" 2>"$work/stderr"
  else
    timeout 60 "$draw" "$option" "$path" "$calls" >"$work/stdout" 2>"$work/stderr"
  fi
  status=$?
  out=$(wc -c <"$work/stdout")
  err="$(cat "$work/stderr")"
}

prog_name() {
  [ "$1" = replay ] && echo zanto-replay || echo vexlo-draw
}

no_temporary_left() {
  local dir="$1" what="$2"
  local left
  left="$(find "$dir" -maxdepth 1 \( -name '.*.tmp-*' -o -name '.vexlo-*' \) | head -1)"
  [ -z "$left" ] || fail "$what: a temporary file is left: $left"
}

# Makes what the path names for one row, afresh, and sets path.
make_target() {
  local kind="$1" row_dir="$2"
  path="$row_dir/out"
  case "$kind" in
    regular) printf 'old contents\n' >"$path" ;;
    new) ;;
    missing-directory) path="$row_dir/no/such/dir/out" ;;
    directory) mkdir "$path" ;;
    full-device) path=/dev/full ;;
    null-device) path=/dev/null ;;
    fifo-with-reader)
      mkfifo "$path"
      cat "$path" >"$row_dir/received" &
      pids+=($!)
      # The reader counts once it waits in its open(); give it the moment to get there.
      sleep 0.2
      ;;
    fifo-without-reader) mkfifo "$path" ;;
    standard-output) path=- ;;
  esac
}

# tool option | kind | status | message after "PROG: " (PATH is the path) | what is left
rows=(
  "replay --png|new|0||png"
  "replay --png|regular|0||png"
  "replay --png|missing-directory|2|cannot write PATH: No such file or directory|nothing"
  "replay --png|directory|2|cannot write PATH: Is a directory|directory"
  "replay --png|full-device|1|cannot write PATH: No space left on device|device"
  "replay --png|null-device|0||device"
  "replay --png|fifo-with-reader|0||fifo-with-png"
  "replay --png|fifo-without-reader|2|cannot write PATH: No such device or address|fifo"
  "replay --png|standard-output|0||stdout-png"
  "replay --png|the-input|2|cannot write PATH: it is the script being played|input"
  "replay --text-png|regular|0||png"
  "replay --text-png|full-device|1|cannot write PATH: No space left on device|device"
  "replay --text-png|the-input|2|cannot write PATH: it is the script being played|input"
  "replay --trace|regular|0||trace"
  "replay --trace|missing-directory|2|cannot write PATH: No such file or directory|nothing"
  "replay --trace|directory|2|cannot write PATH: Is a directory|directory"
  "replay --trace|full-device|1|cannot write PATH: No space left on device|device"
  "replay --trace|fifo-with-reader|0||fifo-with-trace"
  "replay --trace|the-input|2|cannot write PATH: it is the script being played|input"
  "draw --png|new|0||png"
  "draw --png|regular|0||png"
  "draw --png|missing-directory|2|cannot write PATH: No such file or directory|nothing"
  "draw --png|directory|2|cannot write PATH: Is a directory|directory"
  "draw --png|full-device|1|cannot write PATH: No space left on device|device"
  "draw --png|fifo-without-reader|2|cannot write PATH: No such device or address|fifo"
  "draw --png|the-input|2|cannot write PATH: it is the input being drawn|input"
)

n=0
for row in "${rows[@]}"; do
  IFS='|' read -r tool_option kind want_status want_message want_left <<<"$row"
  read -r tool option <<<"$tool_option"
  n=$((n + 1))
  what="$(prog_name "$tool") $option $kind"
  row_dir="$work/row$n"
  mkdir "$row_dir"
  cp "$work/script.orig" "$script"
  cp "$work/calls.orig" "$calls"
  if [ "$kind" = the-input ]; then
    [ "$tool" = replay ] && path="$script" || path="$calls"
  else
    make_target "$kind" "$row_dir"
  fi
  run_tool "$tool" "$option" "$path"

  [ "$status" -eq "$want_status" ] || fail "$what: exit $status, expected $want_status ($err)"
  if [ -z "$want_message" ]; then
    [ -z "$err" ] || fail "$what: unexpected message: $err"
  else
    want="$(prog_name "$tool"): ${want_message//PATH/$path}"
    [ "$err" = "$want" ] || fail "$what: message '$err', expected '$want'"
  fi
  case "$want_left" in
    png)
      [ "$(head -c 8 "$path" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
        fail "$what: $path is not a PNG"
      ;;
    trace) grep -q '^# event ' "$path" || fail "$what: $path is not a trace" ;;
    nothing) [ ! -e "$row_dir/no" ] || fail "$what: a directory was created" ;;
    directory) [ -d "$path" ] || fail "$what: the directory is gone" ;;
    device) [ -c "$path" ] || fail "$what: $path is no longer a device" ;;
    fifo) [ -p "$path" ] || fail "$what: the FIFO is gone" ;;
    fifo-with-png | fifo-with-trace)
      [ -p "$path" ] || fail "$what: the FIFO is gone"
      wait "${pids[-1]}"
      [ -s "$row_dir/received" ] || fail "$what: the reader received nothing"
      ;;
    stdout-png) [ "$out" -gt 8 ] || fail "$what: nothing on standard output" ;;
    input)
      cmp -s "$script" "$work/script.orig" || fail "$what: the script was changed"
      cmp -s "$calls" "$work/calls.orig" || fail "$what: the input was changed"
      ;;
  esac
  no_temporary_left "$row_dir" "$what"
  no_temporary_left "$work" "$what"
done

# The same file under another name (a symbolic or a hard link) is still the script.
ln -s "$script" "$work/link.png"
ln "$script" "$work/hard.png"
for other in "$work/link.png" "$work/hard.png"; do
  run_tool replay --png "$other"
  [ "$status" -eq 2 ] || fail "another name of the script: exit $status, expected 2"
  cmp -s "$script" "$work/script.orig" || fail "another name of the script: the script changed"
done
[ -L "$work/link.png" ] || fail "the symbolic link was replaced"

# A run refused for one output makes nothing for the others: no frames directory appears.
"$replay" --script "$script" --frames "$work/new-frames" --png "$work/no/such/dir/final.png" 2>/dev/null
[ "$?" -eq 2 ] || fail "a refused run with --frames: exit status is not 2"
[ ! -e "$work/new-frames" ] || fail "a refused run made its frames directory"

# A write that fails part-way leaves the earlier file as it was and no temporary file (a file-size
# limit of 1 KiB, its signal ignored, stands for a full disk).
printf 'old contents\n' >"$work/kept.png"
# fontconfig rewrites a cache it finds out of date at its first use (other programs on the machine
# rewrite the system's): let that happen now, not under the size limit, where it fails aloud.
fc-list >/dev/null 2>&1
(
  trap '' XFSZ
  ulimit -f 1
  exec "$replay" --script "$script" --png "$work/kept.png"
) 2>"$work/stderr"
status=$?
[ "$status" -eq 1 ] || fail "a failing write: exit $status, expected 1"
[ "$(cat "$work/stderr")" = "zanto-replay: cannot write $work/kept.png: File too large" ] ||
  fail "a failing write: message '$(cat "$work/stderr")'"
[ "$(cat "$work/kept.png")" = 'old contents' ] || fail "a failing write changed the earlier file"
no_temporary_left "$work" "a failing write"

# A replaced file keeps its mode.
printf 'old\n' >"$work/mode.png"
chmod 640 "$work/mode.png"
"$draw" --png "$work/mode.png" "$calls" >/dev/null
[ "$(stat -c %a "$work/mode.png")" = 640 ] || fail "the replaced file's mode is $(stat -c %a "$work/mode.png")"

# --- replacing a file: what the user owns and every name it has ---
# A signal in the middle of a run leaves every output as it was and no temporary file: the
# signals that end a program, and SIGKILL, which no program can catch. A script of a hundred
# million periodic events, all of them allowed, keeps the runner busy for long enough.
printf 'VEXLO_PERIODIC(100000000);\n' >"$work/long.scr"
for signal in INT TERM HUP KILL; do
  dir="$work/signal-$signal"
  mkdir "$dir"
  printf 'old picture\n' >"$dir/old.png"
  printf 'old trace\n' >"$dir/old.trace"
  env --default-signal "$replay" --time 777 --script "$work/long.scr" --max-events 100000000 \
    --png "$dir/old.png" --trace "$dir/old.trace" --text-png "$dir/t.png" >/dev/null 2>&1 &
  runner=$!
  sleep 1
  kill -"$signal" "$runner"
  wait "$runner"
  [ "$(cat "$dir/old.png")" = 'old picture' ] || fail "SIG$signal during a run changed a picture"
  [ "$(cat "$dir/old.trace")" = 'old trace' ] || fail "SIG$signal during a run changed a trace"
  [ "$(ls -A "$dir" | sort | tr '\n' ' ')" = 'old.png old.trace ' ] ||
    fail "SIG$signal during a run left: $(ls -A "$dir" | tr '\n' ' ')"
  # vexlo-draw holds its picture's file open while it reads its input, a FIFO kept open here.
  mkfifo "$work/input-$signal"
  exec 7<>"$work/input-$signal"
  env --default-signal "$draw" --png "$dir/draw.png" "$work/input-$signal" >/dev/null 2>&1 &
  drawer=$!
  sleep 0.3
  kill -"$signal" "$drawer"
  wait "$drawer"
  exec 7>&-
  [ -z "$(ls -A "$dir" | grep -v '^old\.')" ] ||
    fail "SIG$signal while vexlo-draw reads left: $(ls -A "$dir" | tr '\n' ' ')"
done

# A name as long as a directory entry can be: the temporary file's name is not made from it.
long_name="$work/$(printf 'p%.0s' {1..251}).png"
"$draw" --png "$long_name" "$calls" >/dev/null 2>"$work/stderr"
status=$?
[ "$status" -eq 0 ] || fail "a 255-byte name: exit $status ($(cat "$work/stderr"))"
[ -s "$long_name" ] || fail "a 255-byte name: no picture written"

# A symbolic link is kept and its target replaced, also from a working directory whose path is
# longer than PATH_MAX, and through a relative link into another directory.
deep="$work/deep"
mkdir "$deep"
(
  cd "$deep" || exit 1
  segment="$(printf 'd%.0s' {1..200})"
  for _ in $(seq 25); do
    mkdir "$segment" && cd "$segment" || exit 1
  done
  mkdir inner
  printf 'old\n' >real.png
  ln -s real.png link.png
  ln -s ../real.png inner/up.png
  "$draw" --png link.png "$calls" >/dev/null || exit 2
  "$replay" --script "$script" --png inner/up.png >/dev/null || exit 3
  [ -L link.png ] && [ -L inner/up.png ] || exit 4
  [ "$(head -c 4 real.png | od -An -c | tr -d ' ')" = '211PNG' ] || exit 5
  [ "$(find . -maxdepth 2 -name '.vexlo-*' | wc -l)" -eq 0 ] || exit 6
)
status=$?
[ "$status" -eq 0 ] || fail "a symbolic link from a deep working directory: step $status failed"
rm -rf "$deep" 2>/dev/null || find "$deep" -depth -delete 2>/dev/null

# --- outputs that are one file, refused before the run with nothing written ---
# first option and path | second option and path | what is there first | the message's name
one_file_rows=(
  "--trace same.out|--png same.out|nothing|same.out"
  "--trace same.out|--text-png same.out|nothing|same.out"
  "--trace same.out|--png link.out|file-and-link|link.out"
  "--trace same.out|--png hard.out|file-and-hard-link|hard.out"
  "--png fr|--frames fr|nothing|fr"
  "--png fr|--frames fr|directory|fr"
  "--trace -|--png -|nothing|standard output"
)
for row in "${one_file_rows[@]}"; do
  IFS='|' read -r first second before name <<<"$row"
  read -r first_option first_path <<<"$first"
  read -r second_option second_path <<<"$second"
  dir="$work/one-file-$RANDOM"
  mkdir "$dir"
  case "$before" in
    file-and-link) printf 'mine\n' >"$dir/same.out" && ln -s same.out "$dir/link.out" ;;
    file-and-hard-link) printf 'mine\n' >"$dir/same.out" && ln "$dir/same.out" "$dir/hard.out" ;;
    directory) mkdir "$dir/fr" ;;
  esac
  listing="$(ls -A "$dir")"
  err="$(cd "$dir" && "$replay" --script "$script" "$first_option" "$first_path" \
    "$second_option" "$second_path" 2>&1 >/dev/null)"
  status=$?
  what="$first_option $first_path with $second_option $second_path ($before)"
  [ "$status" -eq 2 ] || fail "$what: exit $status, expected 2"
  [ "$err" = "zanto-replay: $first_option and $second_option name one file: $name" ] ||
    fail "$what: message '$err'"
  [ "$(ls -A "$dir")" = "$listing" ] || fail "$what: left $(ls -A "$dir" | tr '\n' ' ')"
  [ "$before" != file-and-link ] || [ "$(cat "$dir/same.out")" = mine ] ||
    fail "$what: the file was changed"
done

# A program that never starts the kit ends no run: nothing is written, and that is a failure.
dir="$work/no-kit"
mkdir "$dir"
for outputs in "--trace $dir/v.trace" "--png $dir/v.png --trace $dir/v.trace" \
  "--trace $dir/v.trace --frames $dir/frames"; do
  # shellcheck disable=SC2086
  err="$("${ZK_BINARY_DIR}/tools/vexlo-run" $outputs -- true 2>&1 >/dev/null)"
  status=$?
  [ "$status" -eq 1 ] || fail "vexlo-run $outputs -- true: exit $status, expected 1"
  # The trace is the first output the message names.
  [ "$err" = "vexlo-run: cannot write $dir/v.trace: the program ended before its run did" ] ||
    fail "vexlo-run $outputs -- true: message '$err'"
  [ -z "$(ls -A "$dir")" ] || fail "vexlo-run $outputs -- true: left $(ls -A "$dir" | tr '\n' ' ')"
done

# Names with terminal escapes and newlines are escaped: every message is one line.
hostile="$work/$(printf 'a\033]0;owned\007b\nc')"
for tool in replay draw; do
  run_tool "$tool" --png "$hostile/out.png"
  [ "$status" -eq 2 ] || fail "$tool hostile output name: exit $status, expected 2"
  [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "$tool hostile output name: '$err'"
  LC_ALL=C grep -q '[[:cntrl:]]' <<<"$err" && fail "$tool hostile output name: a raw byte in '$err'"
  [ "$err" = "$(prog_name "$tool"): cannot write $work/a\\x1b]0;owned\\x07b\\nc/out.png: No such file or directory" ] ||
    fail "$tool hostile output name: message '$err'"
done
err="$("$replay" --script "$hostile.scr" 2>&1 >/dev/null)"
[ "$err" = "zanto-replay: cannot read $work/a\\x1b]0;owned\\x07b\\nc.scr: No such file or directory" ] ||
  fail "hostile script name: message '$err'"

# --- script files given to the runner: regular, FIFO, directory, unreadable ---
mkfifo "$work/fifo.scr"
mkdir "$work/dir.scr"
printf 'VEXLO_KBD(49);\n' >"$work/secret.scr"
chmod 600 "$work/secret.scr"
script_rows=(
  "$script|0|"
  "$work/fifo.scr|2|cannot read $work/fifo.scr: not a regular file"
  "$work/dir.scr|2|cannot read $work/dir.scr: Is a directory"
  "$work/none.scr|2|cannot read $work/none.scr: No such file or directory"
)
for row in "${script_rows[@]}"; do
  IFS='|' read -r path want_status want_message <<<"$row"
  err="$(timeout 20 "$replay" --script "$path" 2>&1 >/dev/null)"
  status=$?
  [ "$status" -eq "$want_status" ] || fail "script $path: exit $status, expected $want_status"
  if [ -n "$want_message" ]; then
    [ "$err" = "zanto-replay: $want_message" ] || fail "script $path: message '$err'"
  fi
done
# A FIFO with a writer waiting: refused at once, and the writer's data is not taken.
printf 'VEXLO_KBD(49);\n' >"$work/fifo.scr" &
writer=$!
pids+=("$writer")
err="$(timeout 20 "$replay" --script "$work/fifo.scr" 2>&1 >/dev/null)"
status=$?
[ "$status" -eq 2 ] || fail "script FIFO with a writer: exit $status, expected 2 ($err)"
kill "$writer" 2>/dev/null

# Permissions, as a normal user: root reads everything.
as_user=()
if [ "$(id -u)" -ne 0 ]; then
  as_user=(env)
elif command -v setpriv >/dev/null && setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
if [ "${#as_user[@]}" -eq 0 ]; then
  echo "SKIP: permission rows: cannot run as a normal user here"
else
  chmod 755 "$work"
  mkdir "$work/ro"
  chmod 555 "$work/ro"
  chmod 644 "$script"
  err="$("${as_user[@]}" "$replay" --script "$work/secret.scr" 2>&1 >/dev/null)"
  status=$?
  [ "$status" -eq 2 ] || fail "unreadable script: exit $status, expected 2"
  [ "$err" = "zanto-replay: cannot read $work/secret.scr: Permission denied" ] ||
    fail "unreadable script: message '$err'"
  err="$("${as_user[@]}" "$replay" --script "$script" --png "$work/ro/out.png" 2>&1 >/dev/null)"
  status=$?
  [ "$status" -eq 2 ] || fail "read-only directory: exit $status, expected 2"
  [ "$err" = "zanto-replay: cannot write $work/ro/out.png: Permission denied" ] ||
    fail "read-only directory: message '$err'"
  [ -z "$(ls -A "$work/ro")" ] || fail "read-only directory: something was written"
  # A write-protected file is refused, as a shell's redirection refuses it, and kept.
  mkdir "$work/open"
  chmod 777 "$work/open"
  for tool in replay draw; do
    printf 'protected\n' >"$work/open/prot.png"
    chmod 444 "$work/open/prot.png"
    if [ "$tool" = replay ]; then
      err="$("${as_user[@]}" "$replay" --script "$script" --png "$work/open/prot.png" 2>&1 >/dev/null)"
    else
      err="$("${as_user[@]}" "$draw" --png "$work/open/prot.png" "$calls" 2>&1 >/dev/null)"
    fi
    status=$?
    [ "$status" -eq 2 ] || fail "$tool write-protected output: exit $status, expected 2"
    [ "$err" = "$(prog_name "$tool"): cannot write $work/open/prot.png: Permission denied" ] ||
      fail "$tool write-protected output: message '$err'"
    [ "$(cat "$work/open/prot.png")" = protected ] || fail "$tool write-protected output replaced"
    [ "$(ls -A "$work/open")" = prot.png ] || fail "$tool write-protected output: litter left"
    rm -f "$work/open/prot.png"
  done
fi

# --- standard output on a full device ---
err="$("$draw" "$calls" 2>&1 >/dev/full)"
status=$?
[ "$status" -eq 1 ] || fail "vexlo-draw >/dev/full: exit $status, expected 1"
[ "$err" = "vexlo-draw: cannot write standard output: No space left on device" ] ||
  fail "vexlo-draw >/dev/full: message '$err'"
err="$("$replay" --script "$script" --trace - 2>&1 >/dev/full)"
status=$?
[ "$status" -eq 1 ] || fail "zanto-replay --trace - >/dev/full: exit $status, expected 1"
[ "$err" = "zanto-replay: cannot write standard output: No space left on device" ] ||
  fail "zanto-replay --trace - >/dev/full: message '$err'"

# --- echoed input: a bad line's terminal escapes, high bytes and NUL bytes are escaped ---
printf 'pixel 1 0 0\n\033]0;owned\007\000x\377 1 2 3\n' >"$work/hostile.txt"
err="$("$draw" "$work/hostile.txt" 2>&1 >/dev/null)"
status=$?
[ "$status" -eq 2 ] || fail "hostile line: exit $status, expected 2"
want="vexlo-draw: $work/hostile.txt: line 2: unknown call \"\\x1b]0;owned\\x07\\x00x\\xff\""
[ "$err" = "$want" ] || fail "hostile line: message '$err', expected '$want'"
LC_ALL=C grep -q '[^[:print:]]' <<<"$err" && fail "hostile line: a raw byte reached standard error"

finish "output path checks passed"
