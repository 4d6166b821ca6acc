#!/bin/sh
# Builds the static Qt for 64-bit Windows that the `windows` preset links
# jarheat.exe against, from Debian's own source of the Qt the build machine
# has (qt6-base), cross-compiled with Debian's MinGW-w64.
#
#   scripts/build-qt-windows.sh [--jobs N]   builds it once, then reuses it
#   scripts/build-qt-windows.sh --print-prefix
#                                            prints where it is (or would be)
#   scripts/build-qt-windows.sh --check      exits 0 when it is built
#
# The result lives outside the checkout, in
#   ${JARHEAT_QT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-~/.cache}/jarheat}/qt-windows-VERSION-KEY
# where VERSION is the Debian version of the source and KEY is a hash of
# the configure options below and of the toolchain file: changing either
# makes a new folder, so an old build is never taken for a new one. A
# folder counts as built only once its build has been installed completely
# (the file .complete in it says so).
#
# The source comes through apt with a configuration of this script's own
# (its own sources file and lists folder): the system's apt sources and
# lists are never read or changed. apt checks the package lists against the
# archive's signature and the files against the .dsc; the script checks
# the files against the .dsc's SHA-256 sums once more before unpacking.
#
# Takes about 12 minutes on 6 cores and 35 to 45 minutes on 2; it says how
# long it took. Needs what scripts/install-deps.sh installs (dpkg-dev for
# dpkg-source, libwine-dev for the tablet headers, the MinGW-w64 compiler,
# ninja, qt6-base-dev as the host Qt).
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)

action=build
jobs=
while [ $# -gt 0 ]; do
  case $1 in
  --print-prefix) action=print ;;
  --check) action=check ;;
  --jobs)
    [ $# -ge 2 ] || { echo "build-qt-windows.sh: --jobs needs a number" >&2; exit 2; }
    jobs=$2
    shift
    ;;
  --jobs=*) jobs=${1#--jobs=} ;;
  -h | --help)
    sed -n '2,30p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
    ;;
  *)
    echo "build-qt-windows.sh: unknown option $1 (try --help)" >&2
    exit 2
    ;;
  esac
  shift
done
case $jobs in
'') jobs=$(nproc 2>/dev/null || echo 2) ;;
*[!0-9]* | 0)
  echo "build-qt-windows.sh: --jobs takes a positive whole number, not '$jobs'" >&2
  exit 2
  ;;
esac

toolchain="$top/cmake/mingw-w64-x86_64.cmake"
host_qt_cmake=/usr/lib/x86_64-linux-gnu/cmake

# The host's Qt builds the code generators' output (moc, rcc, uic), so the
# Windows Qt must be the very same version: the source is asked for by the
# host Qt's own source version.
version=$(dpkg-query -W -f='${source:Version}' libqt6core6 2>/dev/null || true)
if [ -z "$version" ]; then
  echo "build-qt-windows.sh: the host Qt (qt6-base-dev) is not installed (run scripts/install-deps.sh)" >&2
  exit 1
fi
upstream=${version%-*}
upstream=${upstream#*:}

# Configure options: every one counts in the cache key.
options="
-DCMAKE_BUILD_TYPE=Release
-DBUILD_SHARED_LIBS=OFF
-DQT_BUILD_EXAMPLES=OFF
-DQT_BUILD_TESTS=OFF
-DQT_BUILD_BENCHMARKS=OFF
-DFEATURE_sql=OFF
-DFEATURE_network=OFF
-DFEATURE_dbus=OFF
-DFEATURE_icu=OFF
-DFEATURE_printsupport=OFF
-DFEATURE_concurrent=OFF
-DFEATURE_system_zlib=OFF
-DFEATURE_system_png=OFF
-DFEATURE_system_jpeg=OFF
-DFEATURE_system_pcre2=OFF
-DFEATURE_system_harfbuzz=OFF
-DFEATURE_system_freetype=OFF
-DFEATURE_freetype=ON
-DFEATURE_opengl=ON
"
# Bump when the way the build is made changes beyond the options above
# (the tablet headers, the patches applied).
recipe=1

key=$( (echo "$recipe"; echo "$options"; cat "$toolchain") | sha256sum | cut -c1-12)
cache=${JARHEAT_QT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/jarheat}
prefix="$cache/qt-windows-$upstream-$key"

case $action in
print)
  echo "$prefix"
  exit 0
  ;;
check)
  [ -f "$prefix/.complete" ]
  exit
  ;;
esac

if [ -f "$prefix/.complete" ]; then
  echo "Qt $upstream for Windows is built: $prefix"
  exit 0
fi

for tool in apt-get dpkg-source sha256sum cmake ninja x86_64-w64-mingw32-g++-posix; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "build-qt-windows.sh: $tool is missing (run scripts/install-deps.sh)" >&2
    exit 1
  fi
done
wine_headers=/usr/include/wine/wine/windows
for header in wintab.h pktdef.h; do
  if [ ! -f "$wine_headers/$header" ]; then
    echo "build-qt-windows.sh: $wine_headers/$header is missing (libwine-dev; run scripts/install-deps.sh)" >&2
    exit 1
  fi
done

mkdir -p "$cache"
# One build at a time per cache: a second run waits for the first and then
# finds its result.
if command -v flock >/dev/null 2>&1; then
  exec 9>"$cache/.qt-windows.lock"
  if ! flock -n 9; then
    echo "Another build of Qt for Windows is running in $cache; waiting for it"
    flock 9
  fi
  if [ -f "$prefix/.complete" ]; then
    echo "Qt $upstream for Windows is built: $prefix"
    exit 0
  fi
fi

started=$(date +%s)
echo "Building Qt $upstream for Windows into $prefix"
echo "(once per Qt version and option set: about 12 minutes on 6 cores, up to 45 on 2; using $jobs jobs)"

# -- The source, through a private apt configuration ------------------------
downloads="$cache/qt-source-$version"
apt_dir="$cache/apt"
mkdir -p "$downloads" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
cat >"$apt_dir/sources.sources" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
apt_private() {
  apt-get -q \
    -o Dir::Etc::SourceList="$apt_dir/sources.sources" \
    -o Dir::Etc::SourceParts=/dev/null \
    -o Dir::State::Lists="$apt_dir/lists" \
    -o Dir::Cache="$apt_dir/cache" \
    -o Debug::NoLocking=1 \
    -o APT::Sandbox::User=root \
    "$@"
}

dsc="$downloads/qt6-base_${version#*:}.dsc"
if [ ! -f "$dsc" ]; then
  echo "-- Fetching the source of qt6-base $version"
  apt_private update >"$apt_dir/update.log" 2>&1 || {
    cat "$apt_dir/update.log" >&2
    echo "build-qt-windows.sh: apt could not read the source lists" >&2
    exit 1
  }
  (cd "$downloads" && apt_private source --download-only "qt6-base=$version") >"$apt_dir/source.log" 2>&1 || {
    cat "$apt_dir/source.log" >&2
    echo "build-qt-windows.sh: apt could not fetch qt6-base $version" >&2
    exit 1
  }
fi

echo "-- Checking the files against $(basename "$dsc")"
# The Checksums-Sha256 field: one " SUM SIZE NAME" line per file.
sums=$(awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 } on && NF == 3 { print $1 "  " $3 }' "$dsc")
if [ -z "$sums" ]; then
  echo "build-qt-windows.sh: $dsc lists no SHA-256 sums" >&2
  exit 1
fi
(cd "$downloads" && echo "$sums" | sha256sum --quiet -c -) || {
  echo "build-qt-windows.sh: the files of qt6-base do not match $dsc; remove $downloads and run again" >&2
  exit 1
}

work="$cache/qt-windows-$upstream-$key.work"
rm -rf "$work"
mkdir -p "$work"
echo "-- Unpacking, with Debian's patches"
dpkg-source --no-check -x "$dsc" "$work/src" >"$work/unpack.log" 2>&1 || {
  cat "$work/unpack.log" >&2
  exit 1
}

# -- The tablet headers ----------------------------------------------------
# Debian's source leaves out src/3rdparty/wintab; wine's copies of the two
# headers serve. They are written for wine's own headers, which define two
# naming macros and leave calling-convention API to the includer; MinGW's
# do not, so a header of the same name defines them around wine's.
shim="$work/wintab"
mkdir -p "$shim/wine"
cp "$wine_headers/wintab.h" "$shim/wine/wintab.h"
cp "$wine_headers/pktdef.h" "$shim/wine/pktdef.h"
cat >"$shim/wintab.h" <<'EOF'
#ifndef JARHEAT_WINTAB_SHIM_H
#define JARHEAT_WINTAB_SHIM_H
#include <windows.h>
#ifndef WINELIB_NAME_AW
#ifdef UNICODE
#define WINELIB_NAME_AW(name) name##W
#else
#define WINELIB_NAME_AW(name) name##A
#endif
#endif
#ifndef DECL_WINELIB_TYPE_AW
#define DECL_WINELIB_TYPE_AW(type) typedef WINELIB_NAME_AW(type) type;
#endif
#include "wine/wintab.h"
#ifndef API
#define API WINAPI
#endif
#endif
EOF
cat >"$shim/pktdef.h" <<'EOF'
#include "wine/pktdef.h"
EOF

# -- Configure, build, install ---------------------------------------------
# Installed where it stays (Qt's package files name their folder), from
# scratch: what an interrupted run left there is no part of it.
rm -rf "$prefix"
echo "-- Configuring"
# shellcheck disable=SC2086
cmake -S "$work/src" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR="$host_qt_cmake" \
  -DCMAKE_C_FLAGS="-isystem $shim" \
  -DCMAKE_CXX_FLAGS="-isystem $shim" \
  $options >"$work/configure.log" 2>&1 || {
  tail -n 60 "$work/configure.log" >&2
  echo "build-qt-windows.sh: configuring Qt failed; the whole log is $work/configure.log" >&2
  exit 1
}
echo "-- Building (log: $work/build.log)"
if ! cmake --build "$work/build" --parallel "$jobs" >"$work/build.log" 2>&1; then
  grep -n -B2 -A12 'FAILED:' "$work/build.log" | head -n 80 >&2 || tail -n 60 "$work/build.log" >&2
  echo "build-qt-windows.sh: building Qt failed; the whole log is $work/build.log" >&2
  exit 1
fi
echo "-- Installing"
cmake --install "$work/build" >"$work/install.log" 2>&1 || {
  tail -n 40 "$work/install.log" >&2
  exit 1
}
# Where the source came from, for the licence text the installer carries.
cp "$dsc" "$prefix/qt6-base.dsc"
echo "$version" >"$prefix/.complete"
rm -rf "$work"

seconds=$(($(date +%s) - started))
echo "Qt $upstream for Windows built in $((seconds / 60)) min $((seconds % 60)) s: $prefix"
