#!/usr/bin/env bash
# Fonts the kit cannot use: with no font at all, and with face files cut short (whose tables'
# directory still opens), the kit says so once, in the message store and on standard error, and
# draws with the next face that works, instead of drawing no text without a word.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

draw="${ZK_BINARY_DIR:?}/tools/vexlo-draw"

no_font='No font can be loaded; text is not drawn'
printf 'text 1 0 0 0 "one"\ntext 1 0 20 12 "two"\n' >"$work/texts.txt"
printf 'text 1 -290 -230 20 "Score: 15"\n' >"$work/score.txt"

narrow="$(fc-match -f '%{file}' 'Liberation Sans Narrow')"
whole="$(fc-match -f '%{file}' 'DejaVu Sans')"
if [ ! -f "$narrow" ] || [ ! -f "$whole" ]; then
  echo "SKIP: Liberation Sans Narrow or DejaVu Sans is not installed"
  exit 0
fi
narrow_size=$(stat -c %s "$narrow")

# A configuration whose only font directory is the row's.
make_config() {
  local dir="$1"
  printf '<?xml version="1.0"?>\n<fontconfig><dir>%s</dir><cachedir>%s</cachedir></fontconfig>\n' \
    "$dir" "$dir.cache" >"$dir.conf"
}

# faces in the directory (narrow cut to N %, or whole: another face) | messages, in order, each
# after "vexlo-draw: " on standard error and once in the store, "+" between them (FILE is the cut
# face) | text drawn. Cut to 95 % the face still has its name, so the kit's lookup picks it first.
cut_message='Font file FILE cannot be used; the next face is tried'
rows=(
  "|$no_font|no"
  "narrow:20|$cut_message+$no_font|no"
  "narrow:50|$cut_message+$no_font|no"
  "narrow:95|$cut_message+$no_font|no"
  "narrow:95 whole|$cut_message|yes"
  "narrow:100||yes"
)
# The picture of the score with no text at all, to tell whether any was drawn.
printf 'pixel 0 0 0\n' >"$work/blank.txt"
"$draw" --png "$work/blank.png" "$work/blank.txt" >/dev/null

n=0
for row in "${rows[@]}"; do
  IFS='|' read -r faces messages drawn <<<"$row"
  n=$((n + 1))
  dir="$work/fonts$n"
  mkdir "$dir"
  cut=""
  for face in $faces; do
    case "$face" in
      narrow:*)
        percent="${face#narrow:}"
        cut="$dir/$(basename "$narrow")"
        head -c $((narrow_size * percent / 100)) "$narrow" >"$cut"
        ;;
      whole) cp "$whole" "$dir/" ;;
    esac
  done
  make_config "$dir"
  what="fonts '$faces'"
  FONTCONFIG_FILE="$dir.conf" XDG_CACHE_HOME="$dir.cache" \
    "$draw" --png "$work/out$n.png" "$work/score.txt" >"$work/out.txt" 2>"$work/err.txt"
  status=$?
  [ "$status" -eq 0 ] || fail "$what: exit $status, expected 0"
  want_err=""
  if [ -n "$messages" ]; then
    IFS='+' read -r -a list <<<"$messages"
    for message in "${list[@]}"; do
      message="${message//FILE/$cut}"
      want_err+="vexlo-draw: $message"$'\n'
      [ "$(grep -cxF "$message" "$work/out.txt")" -eq 1 ] ||
        fail "$what: the store does not hold '$message' once: $(cat "$work/out.txt")"
    done
  fi
  [ "$(cat "$work/err.txt")" = "${want_err%$'\n'}" ] ||
    fail "$what: standard error '$(cat "$work/err.txt")', expected '${want_err%$'\n'}'"
  if same_pixels "$work/out$n.png" "$work/blank.png"; then text_drawn=no; else text_drawn=yes; fi
  [ "$text_drawn" = "$drawn" ] || fail "$what: text drawn: $text_drawn, expected $drawn"
done

# Each message once for the process, however many texts are drawn.
make_config "$work/fonts2"
FONTCONFIG_FILE="$work/fonts2.conf" XDG_CACHE_HOME="$work/fonts2.cache" \
  "$draw" "$work/texts.txt" >"$work/out.txt" 2>"$work/err.txt"
[ "$(wc -l <"$work/err.txt")" -eq 2 ] || fail "several texts: standard error '$(cat "$work/err.txt")'"

# With the system's fonts no message appears.
"$draw" "$work/texts.txt" >"$work/out.txt" 2>"$work/err.txt"
grep -q "$no_font\|cannot be used" "$work/out.txt" "$work/err.txt" &&
  fail "a message appears with the system's fonts"

finish "font checks passed"
