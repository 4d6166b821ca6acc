#!/bin/sh
# Runs a Windows program under wine for ctest:
#   wine-run.sh [--console] PREFIX WINE PROGRAM ARGUMENT...
# in the wine prefix PREFIX, headless (no display: no window may open), with
# no messages from wine itself, no offer to install Mono or Gecko (which the
# tests never use) and no debugger started when a program crashes (the
# crash is the test's failure).
# The program's output goes through files, not straight to the pipes ctest
# reads: the helper processes wine starts beside it (services, devices)
# inherit its output and live on after it, and ctest would wait for them.
# With --console the output goes straight to this script's own terminal,
# which wine makes the program's console.
set -u
console=no
if [ "${1:-}" = "--console" ]; then
  console=yes
  shift
fi
export WINEPREFIX="$1"
wine=$2
shift 2
unset DISPLAY WAYLAND_DISPLAY
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"

if [ "$console" = yes ]; then
  exec "$wine" "$@"
fi
folder=$(mktemp -d "${TMPDIR:-/tmp}/jarheat-wine-XXXXXX") || exit 125
"$wine" "$@" </dev/null >"$folder/out" 2>"$folder/err"
status=$?
cat "$folder/out"
cat "$folder/err" >&2
rm -rf "$folder"
exit $status
