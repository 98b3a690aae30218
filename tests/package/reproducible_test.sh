#!/bin/sh
# SPDX-License-Identifier: MIT
# Two copies of the sources, in different directories, built one after the
# other under different umasks, locales and time zones, the build tree
# inside the one and beside the other, give the same .deb, byte for byte:
# every directory 0755, every time the latest changelog entry's, no build
# path in the program; the one built under umask 0002 is lintian-clean.
# With an architecture (Debian's name) as well, its cross build's package.
set -eu
. "$(dirname "$0")/../tools/need.sh"
need dpkg-shlibdeps dpkg-dev
need lintian lintian
source="$1"
arch="${2:-}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The tracked files of a clone, with what is changed in them; in a tree
# without git (an unpacked release), all but its build trees.
copy() {
  mkdir -p "$1"
  if [ -e "$source/.git" ]; then
    git -C "$source" ls-files -z | (cd "$source" && tar --null -T - -cf -) | tar -x -C "$1"
  else
    (cd "$source" && find . -mindepth 1 -maxdepth 1 ! -name 'build*' ! -name .git -print0 | tar --null -T - -cf -) \
      | tar -x -C "$1"
  fi
}

# build SOURCE BUILD_TREE UMASK TZ LC_ALL: the .deb, as make package makes
# it, in a tree without the tests (cpack builds every target first).
build() {
  (umask "$3" && cd "$1" && unset SOURCE_DATE_EPOCH && TZ="$4" && LC_ALL="$5" && export TZ LC_ALL \
    && if [ -n "$arch" ]; then make_alone package ARCH="$arch" CROSS_BUILD="$2" CROSS_CMAKE_FLAGS=-DBUILD_TESTING=OFF JOBS=2; \
       else cmake -S . -B "$2" -DBUILD_TESTING=OFF && make_alone package BUILD="$2" JOBS=2; fi) \
    >"$scratch/log" 2>&1 || { cat "$scratch/log" >&2; fail "building in $1 failed"; }
  ls "$2"/*.deb
}

copy "$scratch/one/cramer"
one=$(build "$scratch/one/cramer" "$scratch/one/cramer/build" 0022 UTC C)
copy "$scratch/the/second/clone"
# Sources of another checkout time, built at another time of day.
find "$scratch/the/second/clone" -type f -exec touch -d '2001-02-03 04:05:06' {} +
two=$(build "$scratch/the/second/clone" "$scratch/the/second/build-elsewhere" 0002 Pacific/Kiritimati C.UTF-8)

if ! cmp -s "$one" "$two"; then
  dpkg-deb -c "$one" >"$scratch/one.list"
  dpkg-deb -c "$two" >"$scratch/two.list"
  diff "$scratch/one.list" "$scratch/two.list" || true
  dpkg-deb -I "$one" >"$scratch/one.info"
  dpkg-deb -I "$two" >"$scratch/two.info"
  diff "$scratch/one.info" "$scratch/two.info" || true
  dpkg -x "$one" "$scratch/x1"
  dpkg -x "$two" "$scratch/x2"
  diff -r "$scratch/x1" "$scratch/x2" || true
  fail "two builds gave two packages: $(sha256sum "$one" "$two")"
fi

# The same bytes might yet carry what both builds shared: check the form.
stamp=$(changelog_minute "$source")
TZ=UTC dpkg-deb -c "$two" >"$scratch/list"
awk -v stamp="$stamp" '
  $4 " " $5 != stamp { print "time " $4 " " $5 ", not " stamp ": " $6; bad = 1 }
  $1 ~ /^d/ && $1 != "drwxr-xr-x" { print "directory mode " $1 ": " $6; bad = 1 }
  $1 ~ /^-/ && $6 != "./usr/bin/cramer" && $1 != "-rw-r--r--" { print "file mode " $1 ": " $6; bad = 1 }
  $1 ~ /^-/ && $6 == "./usr/bin/cramer" && $1 != "-rwxr-xr-x" { print "program mode " $1; bad = 1 }
  $2 != "root/root" { print "owner " $2 ": " $6; bad = 1 }
  END { exit bad }' "$scratch/list" || fail "the package's members are not in the fixed form"
dpkg -x "$two" "$scratch/root"
! grep -qF "$scratch" "$scratch/root/usr/bin/cramer" || fail "a build path is in the packaged program"

"$(dirname "$0")/lintian_test.sh" "$(dirname "$two")"
