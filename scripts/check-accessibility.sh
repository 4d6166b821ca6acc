#!/bin/sh
# Checks both windows with a real accessibility client: starts a private X
# server (Xvfb), a private D-Bus session with the AT-SPI bus, the window
# with accessibility on, and runs scripts/check_accessibility.py against it
# (python3-pyatspi). Nothing of the user's desktop, session bus or own-jar
# file is used.
#
#   scripts/check-accessibility.sh [PATH-TO-jarheat]
#
# The program defaults to build/release/app/jarheat. Needs the packages
# xvfb, dbus, at-spi2-core and python3-pyatspi (scripts/install-deps.sh).
set -eu
cd "$(dirname "$0")/.."
. scripts/xvfb.sh

program="${1:-build/release/app/jarheat}"
if [ ! -x "$program" ]; then
  echo "check-accessibility: $program: no such program (build the release preset first)" >&2
  exit 2
fi
for tool in Xvfb dbus-daemon /usr/libexec/at-spi-bus-launcher /usr/bin/python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "check-accessibility: $tool is missing (run scripts/install-deps.sh)" >&2
    exit 2
  fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/jarheat-a11y.XXXXXX")"
xvfb_pid=""
bus_pid=""
launcher_pid=""
app_pid=""
finish() {
  for pid in $app_pid $launcher_pid $bus_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap finish EXIT INT TERM

# Only this run's own folders.
mkdir -m 700 "$work/runtime" "$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
export XDG_CONFIG_HOME="$work/config"
export HOME="$work"

# A private X server, within 10 s.
if ! xvfb_start "$work" 100; then
  echo "check-accessibility: no X server to check the window on" >&2
  exit 2
fi

# A private session bus; the AT-SPI bus is found through it.
dbus-daemon --session --fork --print-address=1 --print-pid=1 >"$work/bus"
DBUS_SESSION_BUS_ADDRESS="$(sed -n 1p "$work/bus")"
bus_pid="$(sed -n 2p "$work/bus")"
export DBUS_SESSION_BUS_ADDRESS
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/launcher.log" 2>&1 &
launcher_pid=$!
sleep 0.5

# The main window, then the process window (jarheat --process), each in a
# run of its own.
status=0
for window in main process; do
  options=""
  [ "$window" = process ] && options="--process"
  # shellcheck disable=SC2086
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb LANG="${LANG:-C.UTF-8}" \
    "$program" $options >"$work/app.log" 2>&1 &
  app_pid=$!
  run=0
  # shellcheck disable=SC2086
  /usr/bin/python3 scripts/check_accessibility.py $options || run=$?
  if [ "$run" -ne 0 ]; then
    echo "-- the program ($window window) wrote:" >&2
    cat "$work/app.log" >&2
    status=$run
  fi
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
done
exit "$status"
