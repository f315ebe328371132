#!/usr/bin/env bash
# The installed game: the tree a DESTDIR install lays down, the programs starting from any prefix
# (a run path relative to themselves, none under /usr), the desktop validators on the installed
# files, the icons' sizes, the version carried by the Debian changelog and the metainfo, and the
# screenshot scripts still showing what their names say.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build="${ZK_BINARY_DIR:?}"
source_dir="${ZK_SOURCE_DIR:?}"

dest="$work/dest"
if ! DESTDIR="$dest" cmake --install "$build" --component game --prefix /usr >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  fail "cmake --install of the game failed"
fi

# Every file of the game's install, and nothing else: path|mode (l for a symbolic link). The
# kit's run-time library comes with the game, which links it; its development files and tools do
# not.
libdir="$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$build/CMakeCache.txt")"
version="$("$build/app/zanto-korvelim" --version | awk '{print $NF}')"
expected="$(sed -e "s|LIBDIR|$libdir|" -e "s|VERSION|$version|" <<'TABLE' | sort
usr/LIBDIR/libvexlo.so.VERSION.0|644
usr/LIBDIR/libvexlo.so.1|l
usr/games/zanto-korvelim|755
usr/games/zanto-replay|755
usr/share/applications/zanto-korvelim.desktop|644
usr/share/metainfo/org.zantokorvelim.zanto_korvelim.metainfo.xml|644
usr/share/icons/hicolor/16x16/apps/zanto-korvelim.png|644
usr/share/icons/hicolor/32x32/apps/zanto-korvelim.png|644
usr/share/icons/hicolor/48x48/apps/zanto-korvelim.png|644
usr/share/icons/hicolor/64x64/apps/zanto-korvelim.png|644
usr/share/icons/hicolor/128x128/apps/zanto-korvelim.png|644
usr/share/icons/hicolor/256x256/apps/zanto-korvelim.png|644
usr/share/man/man6/zanto-korvelim.6.gz|644
usr/share/man/man6/zanto-replay.6.gz|644
usr/share/zanto-korvelim/screenshots/title.png|644
usr/share/zanto-korvelim/screenshots/day.png|644
usr/share/zanto-korvelim/screenshots/night.png|644
usr/share/zanto-korvelim/screenshots/help.png|644
TABLE
)"
actual="$(cd "$dest" 2>/dev/null && find . -type f -printf '%P|%m\n' -o -type l -printf '%P|l\n' | sort)"
if [ "$actual" != "$expected" ]; then
  fail "installed tree differs from the table (< expected, > installed):"
  diff <(echo "$expected") <(echo "$actual") | grep '^[<>]'
fi

# The menu entry starts the installed game, by the prefix given at install time.
entry="$dest/usr/share/applications/zanto-korvelim.desktop"
grep -qx 'Exec=/usr/games/zanto-korvelim' "$entry" || fail "desktop entry: Exec is not /usr/games/zanto-korvelim"

# Validators: no error and no warning.
out="$(desktop-file-validate "$entry" 2>&1)" || fail "desktop-file-validate failed: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
metainfo="$dest/usr/share/metainfo/org.zantokorvelim.zanto_korvelim.metainfo.xml"
out="$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1)" || fail "appstreamcli validate: $out"
echo "$out" | grep -qE '^(E|W):' && fail "appstreamcli validate: $out"
for page in "$source_dir"/data/man/*.[1-9]; do
  warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -l "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "man --warnings $(basename "$page"): $warnings"
done

# Under /usr the loader finds the library itself: no program carries a run path (Debian's rule).
for program in "$dest"/usr/games/*; do
  readelf -d "$program" | grep -qE '\((RUNPATH|RPATH)\)' &&
    fail "$(basename "$program") installed under /usr has a run path: $(readelf -d "$program" | grep -E 'R(UN)?PATH')"
done

# Under any other prefix every installed program starts as it is: no LD_LIBRARY_PATH, no ldconfig,
# and the run path is relative to the program, so the tree may be moved.
prefix="$work/some prefix"
if cmake --install "$build" --prefix "$prefix" >"$work/prefix.log" 2>&1; then
  mv "$prefix" "$work/moved"
  for program in "$work"/moved/games/* "$work"/moved/bin/*; do
    name="$(basename "$program")"
    out="$(env -u LD_LIBRARY_PATH "$program" --version 2>&1)" ||
      fail "$name under another prefix does not start: $out"
    [ "$out" = "$name (Zanto Korvelim) $version" ] || fail "$name --version says: $out"
    readelf -d "$program" | grep -E '\((RUNPATH|RPATH)\)' | grep -vq 'ORIGIN' &&
      fail "$name has a run path not relative to itself"
  done
else
  cat "$work/prefix.log"
  fail "cmake --install --prefix failed"
fi

# A PNG's width and height, from its header.
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}'
}
for size in 16 32 48 64 128 256; do
  icon="$dest/usr/share/icons/hicolor/${size}x${size}/apps/zanto-korvelim.png"
  [ "$(png_size "$icon" 2>/dev/null)" = "${size}x${size}" ] ||
    fail "icon ${size}x${size} is $(png_size "$icon" 2>/dev/null)"
done
# Each size is drawn for itself: no two icon files are the same picture.
[ "$(cd "$dest/usr/share/icons/hicolor" && cat */apps/zanto-korvelim.png | wc -c)" -gt 0 ] &&
  [ "$(cd "$dest/usr/share/icons/hicolor" && md5sum */apps/*.png | awk '{print $1}' | sort -u | wc -l)" -eq 6 ] ||
  fail "the icons are not six different pictures"

# The version every installed file states is the build's.
changelog_version="$(head -1 "$source_dir/debian/changelog" | sed -n 's/^zanto-korvelim (\([^)]*\)).*/\1/p')"
[ "$changelog_version" = "$version" ] || fail "debian/changelog's last entry is $changelog_version, the build is $version"
release_version="$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)"
[ "$release_version" = "$version" ] || fail "metainfo's newest release is $release_version, the build is $version"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$source_dir/debian/copyright" || fail "debian/copyright is not in the machine-readable format"

# The screenshot scripts replay, and the last pass draws what the screenshot is of.
while IFS='|' read -r name pattern; do
  trace="$work/$name.trace"
  if ! "$build/tools/zanto-replay" --time=777 --script="$source_dir/data/screenshots/$name.scr" \
    --trace="$trace" --png="$work/$name.png" >/dev/null 2>"$work/$name.err"; then
    fail "screenshot $name: replay failed: $(cat "$work/$name.err")"
    continue
  fi
  [ "$(png_size "$work/$name.png")" = "601x501" ] || fail "screenshot $name: not 601x501"
  # The last event that drew: the quit that ends the run draws nothing.
  awk '/^# event [0-9]+ QUIT /{exit} /^# event /{n=0} {line[++n] = $0} END{for (i = 1; i <= n; ++i) print line[i]}' "$trace" >"$work/$name.last"
  grep -qE "$pattern" "$work/$name.last" || fail "screenshot $name: last pass has no line matching $pattern"
  same_pixels "$work/$name.png" "$build/data/screenshots/$name.png" ||
    fail "screenshot $name: the built one differs from a replay"
done <<'TABLE'
title|^text 3 -140 0 20 "Z"$
title|^text 3 -44 -119 15 "PLAY GAME"$
title|^text 3 -20 -149 15 "QUIT"$
day|^pixel 2 .*
night|^rectangle 5 
help|^text 1 -15 52 15 "HELP"$
TABLE
# Day and night really differ: lit windows only at night, the blue sky only by day.
grep -q '^rectangle 5 ' "$work/day.last" && fail "screenshot day: lit windows in the day battle"
grep -q '^rectangle 4 300 ' "$work/night.last" && fail "screenshot night: the blue day sky is drawn"

finish "install: all checks passed"
