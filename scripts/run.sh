#!/bin/sh
# Installs what is missing, builds the program and starts it. Without a
# display it says so and shows the start-up calculation on the terminal.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

cmake --preset release >/dev/null
cmake --build --preset release --target jarheat jarheat-cli

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): showing the start-up calculation with jarheat-cli instead."
  exec ./build/release/cli/jarheat-cli "$@"
fi
exec ./build/release/app/jarheat "$@"
