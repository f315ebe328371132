#!/usr/bin/env bash
# The same pixels whatever the system's default faces are: under a fontconfig configuration whose
# sans-serif, serif and monospace are other faces (Noto where fonts-noto-core and fonts-noto-mono
# are installed, else Liberation's and DejaVu's other faces), put first by the strongest rule a
# user can write, the kit's examples still end on their recorded pictures and text window, and a
# game with the Help panel's text draws the same picture and text window as under the system's
# own configuration.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

replay="${ZK_BINARY_DIR:?}/tools/zanto-replay"
source_dir="${ZK_SOURCE_DIR:?}"
# Each check needs what the one before it made: the first failure ends the test.
fail() {
  echo "FAIL: $*"
  exit 1
}
[ -x "$replay" ] || fail "no $replay"
command -v fc-match >/dev/null || fail "no fc-match (Debian package fontconfig)"

# The system's configuration, then rules that put other faces first for the generic names.
cat >"$work/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="no">/etc/fonts/fonts.conf</include>
  <cachedir>$work/cache</cachedir>
  <match target="pattern">
    <test name="family"><string>sans-serif</string></test>
    <edit name="family" mode="prepend_first" binding="strong">
      <string>Noto Sans</string><string>DejaVu Serif</string>
    </edit>
  </match>
  <match target="pattern">
    <test name="family"><string>serif</string></test>
    <edit name="family" mode="prepend_first" binding="strong">
      <string>Noto Serif</string><string>DejaVu Serif</string>
    </edit>
  </match>
  <match target="pattern">
    <test name="family"><string>monospace</string></test>
    <edit name="family" mode="prepend_first" binding="strong">
      <string>Noto Sans Mono</string><string>Noto Mono</string><string>Liberation Mono</string>
    </edit>
  </match>
</fontconfig>
EOF

# The configuration does what it says: the defaults are neither of the kit's faces.
family() { FONTCONFIG_FILE="$work/fonts.conf" fc-match -f '%{family[0]}' "$1"; }
for name in sans-serif serif monospace VEXLO-font VEXLO-fixed; do
  case "$(family "$name")" in
    '' | "Liberation Sans Narrow" | "DejaVu Sans Mono" | "DejaVu Sans")
      fail "the other configuration still gives \"$(family "$name")\" for $name" ;;
  esac
done
echo "other defaults: sans-serif $(family sans-serif), monospace $(family monospace)"

# The examples against their recorded pictures.
FONTCONFIG_FILE="$work/fonts.conf" bash "$source_dir/tests/cli/examples_test.sh" ||
  fail "the examples draw other pictures under other default faces"

# The Help panel and the text window's messages, against the system's own configuration.
cp "$source_dir/data/screenshots/help.scr" "$work/text.scr"
for run in system other; do
  config=()
  [ "$run" = other ] && config=(env FONTCONFIG_FILE="$work/fonts.conf")
  "${config[@]}" "$replay" --time=777 --script="$work/text.scr" --png="$work/$run.png" \
    --text-png="$work/$run.text.png" >"$work/$run.out" 2>"$work/$run.err" ||
    fail "zanto-replay ($run defaults): $(cat "$work/$run.err")"
done
same_pixels "$work/system.png" "$work/other.png" || fail "the picture differs under other default faces"
same_pixels "$work/system.text.png" "$work/other.text.png" ||
  fail "the text window differs under other default faces"
echo "other default faces test passed"
