#!/bin/sh
# Installs what is missing, then builds and runs every test twice: an
# optimised g++ build (with the benchmarks run once each as smoke tests),
# and a clang build under AddressSanitizer and UndefinedBehaviorSanitizer
# that also runs the fuzz targets for a short, bounded time. Then the
# Windows build of the command-line tool and its tests, run under wine.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

# Headless by default: the GUI suites pick the offscreen platform.
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

for preset in release sanitize; do
  echo "== $preset: configure, build, test"
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  # A skipped test checks nothing: ctest counts it as passed, so look for
  # it in the log.
  log="build/$preset/ctest.log"
  { ctest --preset "$preset" 2>&1; echo $? >"$log.status"; } | tee "$log"
  status=$(cat "$log.status")
  [ "$status" -eq 0 ] || exit "$status"
  if grep -E -q '\*\*\*Skipped|\[  SKIPPED \]' "$log"; then
    echo "== $preset: some tests were skipped (see above); every test must run" >&2
    exit 1
  fi
done
# The install script has put wine64 and MinGW-w64 in place, so the Windows
# suites always run; test-windows.sh fails, naming what is missing, rather
# than letting them pass unrun.
./scripts/test-windows.sh
echo "== all tests passed"
