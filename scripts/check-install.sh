#!/bin/sh
# Installs the package into a clean Debian 12 root and back out, as a new
# user's machine would see it:
#   1. debootstrap makes a minimal bookworm root under build/check-install/
#      (from the mirror apt uses here), once; each run works on a copy;
#   2. apt-get install ./jarheat_VERSION_ARCH.deb pulls in what it declares;
#   3. jarheat-cli calculates and jarheat opens its window (offscreen), both
#      started by name from their installed paths;
#   4. nothing of the package is left running (ps);
#   5. apt-get purge --autoremove removes it and what it pulled in, and none
#      of the package's files is left.
#
#   sudo ./scripts/check-install.sh [build/package/jarheat_VERSION_ARCH.deb]
#
# Needs root (debootstrap, chroot, mounting /proc) and the network to the
# Debian mirror; takes minutes. The test suite leaves it out for that reason.
# Run scripts/build-deb.sh first, or name the package.
set -eu
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ]; then
  echo "$0: needs root (debootstrap and chroot)" >&2
  exit 2
fi

# By default the package scripts/build-deb.sh made, whose path its
# configure step wrote down.
if [ $# -ge 1 ]; then
  deb=$1
elif [ -f build/package/package-path.txt ]; then
  deb=$(cat build/package/package-path.txt)
else
  echo "$0: no package built yet (./scripts/build-deb.sh makes it)" >&2
  exit 2
fi
if [ ! -f "$deb" ]; then
  echo "$0: $deb: no such package (./scripts/build-deb.sh makes it)" >&2
  exit 2
fi

if ! command -v debootstrap >/dev/null 2>&1; then
  echo "== installing debootstrap"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
fi

# The mirror this machine's apt uses, so that the root comes from the same
# place (deb822 sources first, then the classic list).
mirror=$(sed -n 's/^URIs: *\([^ ]*debian\/*\)$/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1)
if [ -z "$mirror" ]; then
  mirror=$(sed -n 's/^deb  *\(\[[^]]*\]  *\)\{0,1\}\([^ ]*\)  *bookworm .*/\2/p' /etc/apt/sources.list 2>/dev/null | head -n 1)
fi
mirror=${mirror:-http://deb.debian.org/debian}

work="$PWD/build/check-install"
root="$work/root"

cleanup() {
  for mount in "$root/dev/pts" "$root/dev" "$root/proc"; do
    if mountpoint -q "$mount" 2>/dev/null; then
      umount -l "$mount" || true
    fi
  done
}
trap cleanup EXIT INT TERM

# debootstrap runs once: its root is kept as build/check-install/clean and
# each run installs into a fresh copy of it, so that nothing an earlier run
# installed (the dependencies of an older package) can hide a missing one.
clean="$work/clean"
cleanup
if [ ! -f "$work/clean.done" ]; then
  rm -rf "$work"
  mkdir -p "$work"
  echo "== debootstrap bookworm (minbase) from $mirror into $clean"
  debootstrap --variant=minbase bookworm "$clean" "$mirror"
  touch "$work/clean.done"
else
  echo "== copying the clean root $clean"
fi
rm -rf "$root"
cp -a "$clean" "$root"

mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

in_root() {
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"
}

failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

name=$(basename "$deb")
cp "$deb" "$root/tmp/$name"
before="$work/packages-before"
in_root dpkg-query -W -f='${db:Status-Status} ${Package}\n' | sed -n 's/^installed //p' | sort >"$before"
echo "== apt-get install ./$name"
in_root apt-get update -qq
# Without the recommended packages: what Depends names must be enough.
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "/tmp/$name"

files="$work/package-files"
in_root dpkg-query -L jarheat >"$files"

echo "== the programs, started from their installed paths"
for program in jarheat jarheat-cli; do
  found=$(in_root sh -c "command -v $program" || true)
  [ "$found" = "/usr/bin/$program" ] || fail "$program is found at '$found', not /usr/bin/$program"
done

status=0
out=$(in_root jarheat-cli --temp 120 --time 60 --jar 0 2>&1) || status=$?
echo "$out"
[ $status -eq 0 ] || fail "jarheat-cli exited with $status"
echo "$out" | grep -q '^Эффективность стерилизации: ' || fail "jarheat-cli printed no efficiency"

# The processes whose program lies inside the root: the package's, since a
# minimal root runs nothing of its own. Other jarheat processes on this
# machine (a test suite's) are not in it.
running_in_root() {
  for process in $(ps -e -o pid=); do
    program=$(readlink "/proc/$process/exe" 2>/dev/null) || continue
    case "$program" in
      "$root"/*) echo "$process $program" ;;
    esac
  done
}

# The window: running after two seconds on the offscreen platform, without
# a runtime folder (as from ssh or cron), and nothing on standard error.
# The subshell becomes chroot, env and then jarheat by exec, so that $! is
# the window program's own process.
log="$work/jarheat.log"
(exec chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
  QT_QPA_PLATFORM=offscreen jarheat) >"$log" 2>&1 &
pid=$!
sleep 2
if kill -0 "$pid" 2>/dev/null; then
  program=$(readlink "/proc/$pid/exe" || true)
  [ "$program" = "$root/usr/bin/jarheat" ] || fail "process $pid is '$program', not the window"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "jarheat: window open after 2 s, ended by its process id $pid"
else
  status=0
  wait "$pid" || status=$?
  fail "jarheat ended within 2 s (exit status $status)"
fi
if [ -s "$log" ]; then
  cat "$log" >&2
  fail "jarheat wrote on standard error or output"
fi
left_running=$(running_in_root)
if [ -n "$left_running" ]; then
  echo "$left_running" >&2
  fail "programs of the package still run"
fi

# The package's documents, and what the window loads at run time from the
# packages it names by hand: the X11 platform plugin, Qt's Russian texts,
# the fonts its layout is measured for.
echo "== documents, and what the window loads at run time, in place"
for path in /usr/share/man/man1/jarheat.1.gz /usr/share/man/man1/jarheat-cli.1.gz \
            /usr/share/bash-completion/completions/jarheat-cli \
            "/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/qt6/plugins/platforms/libqxcb.so" \
            /usr/share/qt6/translations/qtbase_ru.qm \
            /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf; do
  [ -f "$root$path" ] || fail "$path is missing"
done

echo "== apt-get purge --autoremove jarheat"
in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq --autoremove jarheat
if in_root dpkg-query -W -f='${db:Status-Status}\n' jarheat 2>/dev/null | grep -qv '^not-installed$'; then
  fail "dpkg still knows jarheat after the purge"
fi
left=0
while IFS= read -r path; do
  # Folders are shared with other packages (/usr/share/man/man1...); files
  # and links are the package's own.
  if [ -e "$root$path" ] && [ ! -d "$root$path" ] || [ -L "$root$path" ]; then
    echo "left behind: $path" >&2
    left=1
  fi
done <"$files"
[ $left -eq 0 ] || fail "the purge left files of the package"
if [ -d "$root/usr/share/doc/jarheat" ]; then
  fail "the purge left /usr/share/doc/jarheat"
fi
# What the package pulled in goes with it, as the README's advice says.
after="$work/packages-after"
in_root dpkg-query -W -f='${db:Status-Status} ${Package}\n' | sed -n 's/^installed //p' | sort >"$after"
if ! cmp -s "$before" "$after"; then
  diff "$before" "$after" >&2 || true
  fail "the packages installed differ from those before the package"
fi
left_running=$(running_in_root)
if [ -n "$left_running" ]; then
  echo "$left_running" >&2
  fail "programs still run in the root after the purge"
fi

if [ $failed -ne 0 ]; then
  echo "== $name: install check FAILED" >&2
  exit 1
fi
echo "== $name: installs into a clean Debian 12 root, both programs start and end, purge --autoremove leaves nothing"
