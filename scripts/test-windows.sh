#!/bin/sh
# The Windows build, cross-built with MinGW-w64 and run under wine:
# - the static Qt for Windows the window is linked against, built once from
#   Debian's source into a cache outside the checkout
#   (scripts/build-qt-windows.sh; the first time only, and it says so);
# - the preset `windows`: jarheat.exe, jarheat-cli.exe, the installer and the
#   zip, and every test program, the window's included, run under wine
#   headless (the window's on Qt's offscreen platform);
# - the real window under wine on a private X server, the installer and the
#   uninstaller (scripts/check-windows-window.sh; screenshots in
#   build/windows/window-check/).
# Needs what scripts/install-deps.sh installs.
set -eu
cd "$(dirname "$0")/.."

if [ ! -x /usr/lib/wine/wine64 ] || ! command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 ||
  ! command -v makensis >/dev/null 2>&1; then
  echo "test-windows.sh: wine64, the MinGW-w64 compiler or makensis is missing (run scripts/install-deps.sh)" >&2
  exit 1
fi

if ! ./scripts/build-qt-windows.sh --check; then
  echo "== Qt for Windows is not built yet: building it now, once (about 12 minutes on 6 cores, up to 45 on 2)"
fi
./scripts/build-qt-windows.sh

echo "== windows: configure, build, test under wine"
cmake --preset windows
cmake --build --preset windows
ctest --preset windows

echo "== windows: the real window, the installer and the uninstaller under wine"
./scripts/check-windows-window.sh build/windows
