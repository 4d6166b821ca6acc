#!/bin/sh
# The Windows build's real window, checked as a Russian Windows user sees it:
# jarheat.exe under wine on a private Xvfb server, in a fresh wine prefix
# made with Russian regional settings at 96 pixels per inch.
#
#   scripts/check-windows-window.sh BUILD    (BUILD: build/windows)
#
# - the window «Прогревник 1.0» shows a client area of 720 x 576;
# - Рассчитать gives the start-up results, with the decimal comma, and the
#   efficiency in red (the report the window copies with Ctrl+C is read
#   back from the clipboard);
# - "abc" as the temperature brings up the error dialog, and the window
#   works on once it is closed;
# - a change of the regional decimal symbol while the program runs (sDecimal
#   set and WM_SETTINGCHANGE broadcast, as the Control Panel does it) is
#   followed by the next calculation;
# - the installer installs silently, the installed program starts, and the
#   silent uninstaller leaves nothing of it behind; the installed
#   jarheat-cli.exe writes a PDF batch record through its helper.
# Screenshots of each step are kept in BUILD/window-check/ for a person to
# look at. Needs wine64, Xvfb, xdotool, ImageMagick and the ru_RU.UTF-8
# locale (scripts/install-deps.sh).
set -u
build=$(cd "${1:?usage: check-windows-window.sh BUILD}" && pwd)
program="$build/app/jarheat.exe"
helper="$build/tests/window/windows-desktop.exe"
installer=$(ls "$build"/jarheat-*-win64-setup.exe 2>/dev/null | head -n 1)
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
. "$(dirname "$0")/xvfb.sh"

for file in "$program" "$helper" "$installer" "$wine"; do
  if [ ! -f "$file" ]; then
    echo "check-windows-window.sh: ${file:-the installer} is missing (build the windows preset)" >&2
    exit 1
  fi
done
for tool in Xvfb xdotool import convert pdfinfo pdftotext pdftoppm; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "check-windows-window.sh: $tool is missing (run scripts/install-deps.sh)" >&2
    exit 1
  fi
done
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  echo "check-windows-window.sh: the ru_RU.UTF-8 locale is not generated (run scripts/install-deps.sh)" >&2
  exit 1
fi

work="$build/window-check"
rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX="$work/wine"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
# Wine takes the regional settings of a new prefix, and of its programs,
# from the locale it is started with.
unset LC_ALL LC_CTYPE LC_NUMERIC LC_MESSAGES LANGUAGE QT_QPA_PLATFORM QT_SCALE_FACTOR QT_FONT_DPI
export LANG=ru_RU.UTF-8

xvfb_pid=
app_pid=
failures=0
finish() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  "$wineserver" -k 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  exit "$1"
}
fail() {
  echo "FAIL: $1" >&2
  finish 1
}
check() {  # check WHAT CONDITION-COMMAND...: counts a failure, goes on
  what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAIL: $what" >&2
    failures=$((failures + 1))
  fi
}
win() { "$wine" "$@" </dev/null >>"$work/wine.log" 2>&1; }

echo "-- making a wine prefix with Russian regional settings"
(unset DISPLAY; win wineboot -i) || true
"$wineserver" -w
[ -f "$WINEPREFIX/system.reg" ] || fail "wine could not make the prefix $WINEPREFIX"
# 96 pixels per inch, the size the window's layout is given in, and text
# smoothed with ClearType, as a Windows desktop has it from the start
# (wine's grey smoothing keeps small text unsmoothed, as the font asks).
win reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f
win reg add 'HKCU\Control Panel\Desktop' /v FontSmoothing /t REG_SZ /d 2 /f
win reg add 'HKCU\Control Panel\Desktop' /v FontSmoothingType /t REG_DWORD /d 2 /f
"$wineserver" -w

xvfb_start "$work" 200 || fail "no X server"

# wait_window NAME TENTHS: the id of a visible window named NAME exactly.
wait_window() {
  tries=0
  while :; do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    tries=$((tries + 1))
    [ "$tries" -gt "$2" ] && return 1
    sleep 0.1
  done
}
shot() { import -window "$1" "$work/$2.png"; }
# client X Y: a click at X, Y of the main window's client area.
click() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
  sleep 0.5
}
# The report the window copies, read from the Windows clipboard.
report() {
  rm -f "$work/report.txt"
  xdotool key --window "$window" ctrl+c
  sleep 0.5
  win "$helper" clipboard 'Z:'"$work/report.txt" || true
  # Windows' text on the clipboard ends its lines with "\r\n".
  tr -d '\r' <"$work/report.txt" 2>/dev/null
}
# The temperature field's text replaced by $1, then Рассчитать.
calculate_with() {
  click 265 54
  xdotool key --window "$window" ctrl+a
  xdotool type --window "$window" "$1"
  click 532 100
}
# Pixels of LABEL11's place in red (the efficiency below 1.5) and in orange
# (its colour before a calculation).
label_pixels() {
  convert "$work/$1.png" -crop 80x30+270+147 +repage -depth 8 txt:- |
    awk -v want="$2" 'NR > 1 {
      gsub(/[()]/, " ", $2); split($2, c, ",")
      r = c[1] + 0; g = c[2] + 0; b = c[3] + 0
      if (want == "red" && r > 150 && g < 60 && b < 60) n++
      if (want == "orange" && r > 150 && g > 80 && g < 160 && b < 60) n++
    } END { print n + 0 }'
}

echo "-- jarheat.exe"
"$wine" "$program" </dev/null >"$work/program.log" 2>&1 &
app_pid=$!
# The first start in a new prefix takes a while (wine sets up its desktop).
window=$(wait_window 'Прогревник 1.0' 900) || fail "no window «Прогревник 1.0» within 90 s"
sleep 1
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')
check "the window «Прогревник 1.0» has a client area of 720x576 (it has $geometry)" \
  test "$geometry" = "720x576"
shot "$window" 1-start
colours=$(convert "$work/1-start.png" -format %k info:)
check "the window is drawn ($colours colours)" test "$colours" -gt 50

click 532 100
shot "$window" 2-calculated
text=$(report)
printf '%s\n' "$text" >"$work/report-comma.txt"
check "the start-up results with the decimal comma" \
  sh -c 'grep -q "^Эффективность стерилизации: 1,01 " "$1" &&
         grep -q "^Время при Т>100°C в банке: 100 мин\.$" "$1" &&
         grep -q "^Банка достигла температуры: 109,5 °C$" "$1" &&
         grep -q "^Банка провела при Т выдержки: 0 мин\.$" "$1"' - "$work/report-comma.txt"
red=$(label_pixels 2-calculated red)
orange=$(label_pixels 2-calculated orange)
check "the efficiency is red ($red red pixels, $orange orange)" test "$red" -gt 20 -a "$orange" -eq 0

calculate_with abc
dialog=$(wait_window jarheat 100) || dialog=
check "the error dialog appears for abc" test -n "$dialog"
if [ -n "$dialog" ]; then
  shot root 3-error-dialog
  xdotool key --window "$dialog" Return
  sleep 0.5
fi
check "the window is still there after the dialog" kill -0 "$app_pid"

echo "-- the regional decimal symbol changed to '.' while the program runs"
win "$helper" decimal .
sleep 1
calculate_with 120
shot "$window" 4-point
text=$(report)
printf '%s\n' "$text" >"$work/report-point.txt"
check "after the change the results have the decimal point" \
  grep -q "^Эффективность стерилизации: 1\.01 " "$work/report-point.txt"
win "$helper" decimal ,
sleep 1
click 532 100
text=$(report)
printf '%s\n' "$text" >"$work/report-comma-again.txt"
check "and the comma again once it is changed back" \
  grep -q "^Эффективность стерилизации: 1,01 " "$work/report-comma-again.txt"

kill "$app_pid" 2>/dev/null
app_pid=
"$wineserver" -k 2>/dev/null
"$wineserver" -w 2>/dev/null

echo "-- the installer, silently"
folder="$WINEPREFIX/drive_c/Program Files/jarheat"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Прогревник.lnk"
win "$installer" /S
check "the installer ends with status 0" test $? -eq 0
"$wineserver" -w
for file in jarheat.exe jarheat-cli.exe jarheat-record.exe uninstall.exe LICENSE.txt licenses/Qt-LGPL-3.txt licenses/Qt-SOURCE.txt; do
  check "installed: $file" test -f "$folder/$file"
done
check "the Start-menu entry «Прогревник»" test -f "$shortcut"
check "the uninstaller is registered" grep -q 'Uninstall\\\\jarheat\]' "$WINEPREFIX/system.reg"

# The installed command line writes a batch record through the helper
# beside it; the build machine's poppler reads it back.
win 'C:\Program Files\jarheat\jarheat-cli.exe' --jar 0 --decimal-symbol , --target 2,5 \
  --report 'Z:'"$work/record.pdf"
check "the installed jarheat-cli.exe writes a one-page A4 record" \
  sh -c 'pdfinfo "$1" | grep -q "^Pages: *1$" && pdfinfo "$1" | grep -q "pts (A4)"' - "$work/record.pdf"
check "the record says the verdict" \
  sh -c 'pdftotext "$1" - | tr -s " \n" "  " | grep -q "F0 = 2,80 мин — цель 2,50 мин достигнута"' - "$work/record.pdf"
[ -f "$work/record.pdf" ] && pdftoppm -png -r 80 -singlefile "$work/record.pdf" "$work/6-record" 2>/dev/null

"$wine" 'C:\Program Files\jarheat\jarheat.exe' </dev/null >"$work/installed.log" 2>&1 &
app_pid=$!
window=$(wait_window 'Прогревник 1.0' 300) || window=
check "the installed program shows its window" test -n "$window"
if [ -n "$window" ]; then
  sleep 2
  shot "$window" 5-installed
  colours=$(convert "$work/5-installed.png" -format %k info:)
  check "and draws it ($colours colours)" test "$colours" -gt 50
fi
kill "$app_pid" 2>/dev/null
app_pid=
"$wineserver" -k 2>/dev/null
"$wineserver" -w 2>/dev/null

echo "-- the uninstaller, silently"
win 'C:\Program Files\jarheat\uninstall.exe' /S
# It runs on from a copy of itself in the temporary folder.
tries=0
while [ -e "$folder" ] && [ "$tries" -lt 300 ]; do
  sleep 0.1
  tries=$((tries + 1))
done
"$wineserver" -w
check "the program's folder is gone" test ! -e "$folder"
check "the Start-menu entry is gone" test ! -e "$shortcut"
check "the uninstaller's registration is gone" sh -c '! grep -q "Uninstall\\\\\\\\jarheat\]" "$1"' - "$WINEPREFIX/system.reg"

echo "Screenshots: $work/*.png"
if [ "$failures" -gt 0 ]; then
  echo "check-windows-window.sh: $failures check(s) failed" >&2
  finish 1
fi
echo "the Windows window passed every check"
finish 0
