#!/bin/sh
# Checks a built jarheat package the way Debian and the desktops will:
#   lintian                        no error and no warning (a warning the
#                                  package answers is overridden in
#                                  packaging/lintian-overrides, with its reason)
#   desktop-file-validate          the desktop entry
#   appstreamcli validate --no-net the AppStream metainfo
#
#   ./scripts/check-package.sh build/package/jarheat_VERSION_ARCH.deb
#
# Prints what each tool says and exits 1 when any of them refuses.
set -eu

if [ $# -ne 1 ]; then
  echo "usage: $0 PACKAGE.deb" >&2
  exit 2
fi
deb=$1
if [ ! -f "$deb" ]; then
  echo "$0: $deb: no such package file" >&2
  exit 2
fi

for tool in lintian desktop-file-validate appstreamcli dpkg-deb; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$0: $tool is missing (./scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
tree="$work/tree"
dpkg-deb -x "$deb" "$tree"

failed=0

echo "== lintian $deb"
# Infos are shown too; only errors and warnings fail the check. Lintian
# complains on stderr when run as root, as in a container build.
status=0
lintian --info --display-info --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges is not recommended!$' "$work/lintian.log" || true
if [ $status -ne 0 ]; then
  echo "lintian: the package has errors or warnings (exit status $status, see above)" >&2
  failed=1
fi

# validate FOLDER PATTERN WHAT COMMAND...: COMMAND (a validator and its
# options) on each file of the package in FOLDER whose name matches
# PATTERN; a file it refuses, or no such file at all, fails the check.
validate() {
  folder=$1
  pattern=$2
  what=$3
  shift 3
  found=0
  for file in "$tree$folder"/$pattern; do
    [ -e "$file" ] || continue
    found=1
    echo "== $* ${file#"$tree"}"
    if ! "$@" "$file"; then
      echo "$1 refuses ${file#"$tree"}" >&2
      failed=1
    fi
  done
  if [ $found -eq 0 ]; then
    echo "the package holds no $what under $folder" >&2
    failed=1
  fi
}

validate /usr/share/applications '*.desktop' "desktop entry" desktop-file-validate
validate /usr/share/metainfo '*.metainfo.xml' "AppStream metainfo" appstreamcli validate --no-net --no-color

if [ $failed -ne 0 ]; then
  echo "== $deb: REFUSED" >&2
  exit 1
fi
echo "== $deb: lintian, desktop-file-validate and appstreamcli accept it"
