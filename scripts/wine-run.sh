#!/bin/sh
# Runs a Windows program under wine for ctest:
#   wine-run.sh WINE PROGRAM ARGUMENT...
# The program's output goes through files, not straight to the pipes ctest
# reads: the helper processes wine starts beside it (services, devices)
# inherit its output and live on after it, and ctest would wait for them.
set -u
wine=$1
shift
folder=$(mktemp -d "${TMPDIR:-/tmp}/jarheat-wine-XXXXXX") || exit 125
"$wine" "$@" </dev/null >"$folder/out" 2>"$folder/err"
status=$?
cat "$folder/out"
cat "$folder/err" >&2
rm -rf "$folder"
exit $status
