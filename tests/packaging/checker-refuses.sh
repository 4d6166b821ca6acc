#!/bin/sh
# Spoils a good package one way at a time and expects the package checker
# to refuse each spoilt copy, naming the tool that refused it:
#   lintian                  its override file removed (a warning left unanswered)
#   desktop-file-validate    a key the desktop entry format does not know
#   appstreamcli             a metainfo file without its summary
#
#   sh checker-refuses.sh scripts/check-package.sh GOOD.deb
set -eu

checker=$1
good=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

failures=0

# spoil NAME TOOL COMMAND...: unpacks the good package, runs COMMAND in the
# unpacked tree, packs it again with fresh md5sums (so that only the fault
# made on purpose is there) and checks that the checker refuses it with a
# message from TOOL.
spoil() {
  name=$1
  tool=$2
  shift 2
  tree="$work/$name"
  dpkg-deb -R "$good" "$tree"
  (cd "$tree" && "$@")
  (cd "$tree" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
  dpkg-deb -b --root-owner-group "$tree" "$work/$name.deb" >/dev/null
  status=0
  sh "$checker" "$work/$name.deb" >"$work/$name.log" 2>&1 || status=$?
  if [ $status -ne 1 ]; then
    echo "FAIL $name: the checker exited with $status, not 1" >&2
    cat "$work/$name.log" >&2
    failures=$((failures + 1))
  elif ! grep -q "^$tool" "$work/$name.log"; then
    echo "FAIL $name: refused, but not by $tool" >&2
    cat "$work/$name.log" >&2
    failures=$((failures + 1))
  else
    echo "ok   $name: refused by $tool"
  fi
}

# The cases run side by side (lintian takes seconds each); each leaves its
# verdict in a file.
(spoil no-override lintian rm usr/share/lintian/overrides/jarheat
 echo $failures >"$work/no-override.failures") &
(spoil unknown-desktop-key desktop-file-validate \
   sh -c 'echo "Colour=red" >>usr/share/applications/*.desktop'
 echo $failures >"$work/unknown-desktop-key.failures") &
(spoil metainfo-without-summary appstreamcli \
   sh -c 'sed -i "/<summary>/d" usr/share/metainfo/*.metainfo.xml'
 echo $failures >"$work/metainfo-without-summary.failures") &
wait

for name in no-override unknown-desktop-key metainfo-without-summary; do
  if [ ! -f "$work/$name.failures" ]; then
    echo "FAIL $name: the case stopped before its verdict" >&2
    failures=$((failures + 1))
  else
    failures=$((failures + $(cat "$work/$name.failures")))
  fi
done
[ $failures -eq 0 ]
