#!/bin/sh
# Cross-builds the command-line tool and the libraries without Qt for
# 64-bit Windows (preset windows-cli, MinGW-w64) and runs their tests under
# wine, headless, in a wine prefix inside the build folder. Needs wine64 and
# g++-mingw-w64-x86-64-posix (scripts/install-deps.sh installs them).
set -eu
cd "$(dirname "$0")/.."

if [ ! -x /usr/lib/wine/wine64 ] || ! command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1; then
  echo "test-windows.sh: wine64 or the MinGW-w64 compiler is missing (run scripts/install-deps.sh)" >&2
  exit 1
fi

echo "== windows-cli: configure, build, test under wine"
cmake --preset windows-cli
cmake --build --preset windows-cli
ctest --preset windows-cli
