#!/bin/sh
# The wine prefix the Windows tests run in.
#   wine-prefix.sh start PREFIX WINE WINESERVER  makes PREFIX once (quietly)
#                                                and keeps its server running
#   wine-prefix.sh stop  PREFIX WINE WINESERVER  stops that server
set -eu
action=$1
export WINEPREFIX="$2"
wine=$3
wineserver=$4
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
unset DISPLAY WAYLAND_DISPLAY

case $action in
start)
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    "$wine" wineboot -i >/dev/null 2>&1 || true
    "$wineserver" -w
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      echo "wine could not make the prefix $WINEPREFIX" >&2
      exit 1
    fi
  fi
  # Kept for 60 seconds after the last program ends, so that every test
  # program does not start a server of its own.
  "$wineserver" -p60 </dev/null >/dev/null 2>&1 || true
  ;;
stop)
  "$wineserver" -k 2>/dev/null || true
  ;;
*)
  echo "usage: $0 start|stop PREFIX WINE WINESERVER" >&2
  exit 2
  ;;
esac
