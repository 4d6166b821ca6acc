#!/bin/sh
# Installs what is missing, builds the program and starts it. Without a
# display it says so and shows the start-up calculation on the terminal.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

cmake --preset release >/dev/null
cmake --build --preset release --target jarheat jarheat-cli

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cli=./build/release/cli/jarheat-cli
  if [ $# -eq 0 ]; then
    # The inputs as the program itself reports them, not as written here.
    json=$("$cli" --json)
    field() { printf '%s\n' "$json" | sed -n "s/.*\"$1\":\([^,}]*\).*/\1/p"; }
    jar=$(field jar)
    name=$("$cli" --list-jars | sed -n "s/^$jar  \(.*\)  (.*/\1/p")
    echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): the window's start-up calculation with jarheat-cli instead,"
    echo "for $(field temp) °C, the heater switched off at minute $(field time), jar $jar ($name):"
  else
    echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): jarheat-cli $* instead of the window:"
  fi
  exec "$cli" "$@"
fi
exec ./build/release/app/jarheat "$@"
