#!/bin/sh
# Builds the Debian package of this checkout and checks it:
#   build/package/jarheat_VERSION_ARCH.deb
# Installs what is missing first (scripts/install-deps.sh), then configures,
# builds and packages with the "package" preset (optimised, Debian's
# hardening flags, installed under /usr), and runs scripts/check-package.sh
# (lintian, desktop-file-validate, appstreamcli) on the result.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

# --fresh: the package comes from this checkout's settings alone, not from
# a cache left by an earlier configure.
cmake --workflow --preset package --fresh

# Where CPack puts the package, as the configure step worked it out.
deb=$(cat build/package/package-path.txt)
if [ ! -f "$deb" ]; then
  echo "$0: CPack did not make $deb" >&2
  exit 1
fi
./scripts/check-package.sh "$deb"
echo "Package: $deb"
