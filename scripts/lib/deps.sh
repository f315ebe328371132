# Debian packages the project needs, and a function that installs those that are missing.
# Sourced by scripts/play and scripts/test.

# To build and play.
ZK_PLAY_PACKAGES="build-essential cmake pkg-config libgtk-3-dev libfontconfig-dev libfreetype-dev \
libpng-dev libopenal-dev fonts-dejavu-core fonts-liberation"
# To build and run every test: the real-window tests run under Xvfb, bare and with openbox as a
# desktop's window manager, and are driven by xdotool; setxkbmap switches their keyboard layout;
# the fuzz targets need clang with its runtimes; faketime fixes the real program's clock; man-db
# renders the man pages to check them; cairo is the peer of the rasterizer's frame benchmark
# (never linked into the game); the installed files are checked by their validators. Noto's faces
# become the system's default sans-serif and monospace faces (as a browser's dependencies make them
# on many desktops), so that the whole suite shows the pictures do not depend on those defaults;
# fc-match checks them. netpbm decodes PNG files, so that tests compare pictures by their pixels,
# not by the bytes one libpng and zlib happen to write.
ZK_TEST_PACKAGES="libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-utils openbox \
clang libclang-rt-14-dev faketime man-db libcairo2-dev desktop-file-utils appstream groff-base \
fontconfig fonts-noto-core fonts-noto-mono x11-xkb-utils xkb-data netpbm"

# To build the Debian packages (scripts/package): debian/control's Build-Depends beyond the play
# set (pkgconf is what pkg-config is on Debian 12), the builder, lintian, and autopkgtest with what
# debian/tests/control asks for.
ZK_PACKAGE_PACKAGES="debhelper dpkg-dev pkgconf lintian autopkgtest xvfb xauth x11-utils netpbm"

# To build the web page (scripts/web): Debian's Emscripten, dpkg-dev to unpack FreeType's source,
# brotli for the page's compressed copies beside gzip's, python3 to serve them; the browser tests
# drive Debian's Chromium through puppeteer-core from npm.
ZK_WEB_PACKAGES="emscripten dpkg-dev python3 brotli"
ZK_WEB_TEST_PACKAGES="chromium nodejs npm"

zk_missing_packages() {
  local missing="" package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing="$missing $package"
    fi
  done
  echo "$missing"
}

# Installs what is missing: as root with apt-get, otherwise through sudo when there is one;
# without sudo it prints the exact command to run and fails.
zk_install_missing() {
  local missing
  missing=$(zk_missing_packages "$@")
  [ -z "$missing" ] && return 0
  if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    echo "This set-up installs Debian packages; on this system install:$missing" >&2
    return 1
  fi
  # dpkg's lock may be held by another installation for a while: wait for it rather than fail.
  local apt="env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600"
  if [ "$(id -u)" -eq 0 ]; then
    $apt update -qq && $apt install -y -qq --no-install-recommends $missing
  elif command -v sudo >/dev/null 2>&1; then
    echo "Installing missing packages with sudo:$missing"
    sudo $apt update -qq && sudo $apt install -y -qq --no-install-recommends $missing
  else
    echo "Missing Debian packages. Run as root:" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends$missing" >&2
    return 1
  fi
}
