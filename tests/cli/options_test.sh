#!/usr/bin/env bash
# Every program's command line: --help and --version on standard output with exit 0, and one
# line on standard error with exit 2 for an unknown option, an option given twice, a flag given a
# value and a stray argument. None of these opens a window, so the table runs without a display.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build="${ZK_BINARY_DIR:?}"

version="$(sed -n 's/^project([^ ]* VERSION \([0-9.]*\).*/\1/p' "${ZK_SOURCE_DIR:?}/CMakeLists.txt")"

# program|path under the build|an option with a value the program has
programs="zanto-korvelim|app/zanto-korvelim|
zanto-replay|tools/zanto-replay|--time=5
vexlo-draw|tools/vexlo-draw|--png=$work/x.png
vexlo-example|tools/vexlo-example|"

# case|arguments|exit status|standard output holds|standard error holds
cases='help|--help|0|^Usage: NAME |
help lists itself|--help|0|^  --version |
version|--version|0|^NAME \(Zanto Korvelim\) VERSION$|
unknown option|--no-such-option|2||^NAME: unknown option --no-such-option
unknown option with a value|--no-such-option=3|2||^NAME: unknown option --no-such-option \(
unknown short option|-q|2||^NAME: unknown option -q
option given twice|--version --version|2||^NAME: option --version given twice
help given twice|--help --help|2||^NAME: option --help given twice
flag given a value|--version=1|2||^NAME: option --version takes no value
stray argument|--help one two|2||^NAME: unexpected argument'
# A terminal escape in an argument is shown escaped, never sent to the terminal.
esc=$'\033'
cases="$cases
escaped in the message|--x${esc}[31m|2||^NAME: unknown option --x\\\\x1B\\[31m "

while IFS='|' read -r name path value_option; do
  program="$build/$path"
  if [ ! -x "$program" ]; then
    fail "$name: $program not built"
    continue
  fi
  while IFS='|' read -r case args status out_pattern err_pattern; do
    out_pattern="${out_pattern//NAME/$name}"
    out_pattern="${out_pattern//VERSION/$version}"
    err_pattern="${err_pattern//NAME/$name}"
    # shellcheck disable=SC2086
    env -u DISPLAY -u WAYLAND_DISPLAY "$program" $args >"$work/out" 2>"$work/err" </dev/null
    got=$?
    [ "$got" -eq "$status" ] || fail "$name $case: exit $got, expected $status"
    if [ "$status" -eq 0 ]; then
      [ -s "$work/err" ] && fail "$name $case: wrote to standard error: $(cat "$work/err")"
      grep -qE "$out_pattern" "$work/out" || fail "$name $case: standard output has no line matching $out_pattern"
    else
      [ -s "$work/out" ] && fail "$name $case: wrote to standard output"
      [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$name $case: not one line on standard error: $(cat "$work/err")"
      grep -qE "$err_pattern" "$work/err" || fail "$name $case: standard error does not match $err_pattern: $(cat "$work/err")"
    fi
  done <<<"$cases"

  # The help that cannot be written is not a silent success.
  if [ -w /dev/full ]; then
    env -u DISPLAY "$program" --version >/dev/full 2>"$work/err" </dev/null
    got=$?
    [ "$got" -eq 1 ] && grep -q "^$name: cannot write standard output" "$work/err" ||
      fail "$name: --version into a full device: exit $got, $(cat "$work/err")"
  fi

  # A program with options takes their values both ways, and refuses one given twice both ways.
  if [ -n "$value_option" ]; then
    option="${value_option%%=*}"
    value="${value_option#*=}"
    env -u DISPLAY "$program" "$option" "$value" --help >/dev/null 2>"$work/err" ||
      fail "$name: $option VALUE not accepted: $(cat "$work/err")"
    env -u DISPLAY "$program" "$value_option" --help >/dev/null 2>"$work/err" ||
      fail "$name: $option=VALUE not accepted: $(cat "$work/err")"
    env -u DISPLAY "$program" "$value_option" "$option" "$value" >/dev/null 2>"$work/err" </dev/null
    got=$?
    [ "$got" -eq 2 ] && grep -q "option $option given twice" "$work/err" ||
      fail "$name: $option given twice both ways: exit $got, $(cat "$work/err")"
    env -u DISPLAY "$program" "$option" >/dev/null 2>"$work/err" </dev/null
    got=$?
    [ "$got" -eq 2 ] && grep -q "option $option needs a value" "$work/err" ||
      fail "$name: $option without its value: exit $got, $(cat "$work/err")"
  fi
done <<<"$programs"

# The help names every option the program takes.
for option in --time= --script= --trace= --png= --frames= --text-png= --max-events=; do
  "$build/tools/zanto-replay" --help | grep -q -- "^  $option" || fail "zanto-replay --help lacks $option"
done
for option in --png= --size=; do
  "$build/tools/vexlo-draw" --help | grep -q -- "^  $option" || fail "vexlo-draw --help lacks $option"
done

finish "options: all checks passed"
