#!/bin/sh
# Installs whatever Debian 12 packages the build, the tests and the program
# need and are not installed yet. Safe to run again: it does nothing when all
# are present. Uses apt-get as root, or through sudo.
set -eu

packages="
cmake
ninja-build
g++
clang
clang-format
libclang-rt-14-dev
llvm
pkg-config
qt6-base-dev
libfontconfig-dev
qt6-base-dev-tools
libxkbcommon-dev
libgl-dev
fonts-dejavu-core
fonts-liberation2
libgtest-dev
libgmock-dev
googletest
libbenchmark-dev
nlohmann-json3-dev
libtomlplusplus-dev
libutf8proc-dev
qt6-svg-dev
qt6-translations-l10n
locales
xvfb
xauth
xdotool
x11-apps
imagemagick
at-spi2-core
python3-pyatspi
dbus
lintian
appstream
desktop-file-utils
help2man
poppler-utils
man-db
debootstrap
dpkg-dev
fakeroot
file
wine64
g++-mingw-w64-x86-64-posix
libwine-dev
nsis
lld
"

# The Russian locale a Russian desktop has: the real-X checks and the
# locale tests need it generated, not only named.
ensure_locale() {
  if locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
    return 0
  fi
  echo "Generating the ru_RU.UTF-8 locale"
  $sudo sed -i 's/^# *\(ru_RU\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ru_RU\.UTF-8 UTF-8' /etc/locale.gen || echo 'ru_RU.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
}

missing=""
for p in $packages; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing="$missing $p"
done

if [ "$(id -u)" -eq 0 ]; then
  sudo=""
elif command -v sudo >/dev/null 2>&1; then
  sudo="sudo"
else
  sudo="none"
fi

if [ -z "$missing" ]; then
  [ "$sudo" = "none" ] || ensure_locale
  exit 0
fi

echo "Installing:$missing"
if [ "$sudo" = "none" ]; then
  echo "These packages are missing and neither root nor sudo is available:$missing" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# shellcheck disable=SC2086
$sudo apt-get install -y -qq --no-install-recommends $missing
ensure_locale
