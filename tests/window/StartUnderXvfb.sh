#!/bin/sh
# Starts the window program on a private Xvfb server, the way a desktop
# starts it (the xcb platform, a real X connection with its keyboard map),
# and passes when its window is shown and the program is still running a
# moment later. Usage: StartUnderXvfb.sh PROGRAM
set -u
. "$(dirname "$0")/../../scripts/xvfb.sh"

program=${1:?usage: StartUnderXvfb.sh PROGRAM}
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is missing (Debian: scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done

work=$(mktemp -d) || exit 1
xvfb_pid=
app_pid=
finish() {
  status=$1
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
  exit "$status"
}
fail() {
  echo "$1" >&2
  if [ -s "$work/program.log" ]; then
    echo "--- what the program wrote:" >&2
    cat "$work/program.log" >&2
  fi
  finish 1
}

# Tenths of a second to wait for the server and for the window; a
# sanitizer build takes about a second to show it.
patience=200

xvfb_start "$work" "$patience" || fail "no X server to start the program on"

# A real X server, not the offscreen platform the other tests use, and
# folders of the test's own so that no file of the machine's user is read.
mkdir -p "$work/config" "$work/runtime" && chmod 700 "$work/runtime"
QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
  "$program" >"$work/program.log" 2>&1 &
app_pid=$!

tries=0
until xdotool search --onlyvisible --pid "$app_pid" >/dev/null 2>&1; do
  if ! kill -0 "$app_pid" 2>/dev/null; then
    wait "$app_pid"
    code=$?
    app_pid=
    fail "the program ended with status $code before showing its window"
  fi
  tries=$((tries + 1))
  [ "$tries" -gt "$patience" ] && fail "no window of the program was shown within 20 s"
  sleep 0.1
done

# Shown; it must still be running after its first events have been handled.
sleep 1
if ! kill -0 "$app_pid" 2>/dev/null; then
  wait "$app_pid"
  code=$?
  app_pid=
  fail "the program ended with status $code just after showing its window"
fi
echo "the window is shown on $DISPLAY and the program keeps running"
finish 0
