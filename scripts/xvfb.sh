# Sourced, not run: a private Xvfb server for the scripts that start the
# window on a real X server (scripts/check-accessibility.sh,
# tests/window/StartUnderXvfb.sh). POSIX sh; works under `set -u` and
# `set -eu` alike.
#
#   xvfb_start FOLDER TENTHS
#
# Starts Xvfb on a display it picks itself (-displayfd), so that runs in
# parallel never race for one; it reports the number only once it accepts
# connections. Waits at most TENTHS tenths of a second for that, keeping
# the server's files (display, xvfb.log) in FOLDER. Sets xvfb_pid and
# exports DISPLAY, and returns 0; otherwise says why on standard error,
# with what the server wrote, and returns 1 (xvfb_pid is then empty if the
# server has ended, and names a server still to be stopped if it has not).
xvfb_start() {
  xvfb_pid=
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$1/display" \
    >"$1/xvfb.log" 2>&1 &
  xvfb_pid=$!
  xvfb_tries=0
  until [ -s "$1/display" ]; do
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
      xvfb_pid=
      echo "Xvfb did not start:" >&2
      cat "$1/xvfb.log" >&2
      return 1
    fi
    xvfb_tries=$((xvfb_tries + 1))
    if [ "$xvfb_tries" -gt "$2" ]; then
      echo "Xvfb reported no display within $(($2 / 10)).$(($2 % 10)) s:" >&2
      cat "$1/xvfb.log" >&2
      return 1
    fi
    sleep 0.1
  done
  DISPLAY=:$(tr -d '\n' <"$1/display")
  export DISPLAY
}
