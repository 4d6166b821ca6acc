#!/bin/sh
# Installs whatever Debian 12 packages the build, the tests and the program
# need and are not installed yet. Safe to run again: it does nothing when all
# are present. Uses apt-get as root, or through sudo.
set -eu

packages="
cmake
ninja-build
g++
clang
libclang-rt-14-dev
pkg-config
qt6-base-dev
libfontconfig-dev
qt6-base-dev-tools
libxkbcommon-dev
libgl-dev
fonts-dejavu-core
fonts-liberation2
libgtest-dev
libgmock-dev
libbenchmark-dev
libcli11-dev
nlohmann-json3-dev
"

missing=""
for p in $packages; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing="$missing $p"
done

[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
  sudo=""
elif command -v sudo >/dev/null 2>&1; then
  sudo="sudo"
else
  echo "These packages are missing and neither root nor sudo is available:$missing" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# shellcheck disable=SC2086
$sudo apt-get install -y -qq --no-install-recommends $missing
