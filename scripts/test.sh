#!/bin/sh
# Installs what is missing, checks that every C++ file is formatted as
# .clang-format says, then builds and runs every test twice: an optimised
# g++ build (with the benchmarks run once each as smoke tests), and a clang
# build under AddressSanitizer and UndefinedBehaviorSanitizer that also runs
# the fuzz targets for a short, bounded time. Then the Windows build of both
# programs (building the static Qt for Windows first when the cache has
# none) and its tests under wine, with the real window and the installer.
#
# Each stage writes its output to a log under build/ and prints it only
# when the stage fails; the script ends with one line per stage (the tests
# passed, the time taken) and the total.
set -eu
cd "$(dirname "$0")/.."

started=$(date +%s)
summary=""
mkdir -p build

# One line for the summary at the end: the stage, what passed, its time.
stage_done() {
  summary="$summary$(printf '%-12s %s (%d s)' "$1:" "$2" "$(($(date +%s) - $3))")
"
}

# Prints a stage's log without the lines of what went well (ninja's and
# ctest's progress, the tests passed), then the summary so far, and stops.
stage_failed() {
  echo "== $1 failed; from its log, $2:" >&2
  grep -v -E '^\[[0-9]+/[0-9]+\] |^ +Start +[0-9]+: |Test +#[0-9]+: .* Passed +[0-9.]+ sec$' "$2" >&2 || true
  printf '%s' "$summary" >&2
  echo "== FAILED at $1 after $(($(date +%s) - started)) s" >&2
  exit 1
}

# Sets `passed` to "N tests passed" from a ctest log, or stops when one was
# skipped: ctest counts a skipped test as passed, but it checks nothing.
tests_passed() {
  if grep -E -q '\*\*\*Skipped|\[  SKIPPED \]' "$2"; then
    echo "== $1: some tests were skipped; every test must run" >&2
    stage_failed "$1" "$2"
  fi
  count=$(sed -n 's/^[0-9]*% tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$2" | tail -n 1)
  [ -n "$count" ] || stage_failed "$1" "$2"
  passed="$count tests passed"
}

log=build/install-deps.log
./scripts/install-deps.sh >"$log" 2>&1 || stage_failed install-deps "$log"

# Headless by default: the GUI suites pick the offscreen platform.
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

# Every tracked C++ file as clang-format would write it.
echo "== format: every tracked .cpp and .h as .clang-format says"
begun=$(date +%s)
log=build/format.log
: >"$log"
unformatted=""
files=0
for file in $(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print); do
  files=$((files + 1))
  if ! clang-format --dry-run --Werror "$file" >>"$log" 2>&1; then
    unformatted="$unformatted $file"
  fi
done
if [ -n "$unformatted" ]; then
  echo "== format: these files differ from .clang-format (clang-format -i FILE mends them):$unformatted" >&2
  stage_failed format "$log"
fi
stage_done format "$files files as .clang-format says" "$begun"

for preset in release sanitize; do
  echo "== $preset: configure, build, test (logs: build/$preset-build.log, build/$preset/ctest.log)"
  begun=$(date +%s)
  log="build/$preset-build.log"
  { cmake --preset "$preset" && cmake --build --preset "$preset"; } >"$log" 2>&1 ||
    stage_failed "$preset" "$log"
  log="build/$preset/ctest.log"
  ctest --preset "$preset" >"$log" 2>&1 || stage_failed "$preset" "$log"
  tests_passed "$preset" "$log"
  stage_done "$preset" "$passed" "$begun"
done

# The install script has put wine64 and MinGW-w64 in place, so the Windows
# suites always run; test-windows.sh fails, naming what is missing, rather
# than letting them pass unrun.
# The static Qt for Windows is built once, into a cache outside the
# checkout; a machine without it builds it first, and says so, for it takes
# long.
if ! ./scripts/build-qt-windows.sh --check; then
  echo "== qt-windows: Qt for Windows is not built yet: building it once from Debian's source, about 12 minutes on 6 cores and up to 45 on 2 (log: build/qt-windows.log)"
  begun=$(date +%s)
  log=build/qt-windows.log
  ./scripts/build-qt-windows.sh >"$log" 2>&1 || stage_failed qt-windows "$log"
  stage_done qt-windows "built into $(./scripts/build-qt-windows.sh --print-prefix)" "$begun"
fi
echo "== windows: cross-build, test under wine, the real window and the installer (log: build/windows.log)"
begun=$(date +%s)
log=build/windows.log
./scripts/test-windows.sh >"$log" 2>&1 || stage_failed windows "$log"
tests_passed windows "$log"
stage_done windows "$passed and the real-window check" "$begun"

printf '%s' "$summary"
echo "== all tests passed in $(($(date +%s) - started)) s"
