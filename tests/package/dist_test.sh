#!/bin/sh
# SPDX-License-Identifier: MIT
# make dist: two clones, checked out under different umasks at different
# times and packed in different locales and time zones, give the same
# tarball; it holds exactly the tracked files under cramer-<version>/, in
# git's modes, owned by root, with the latest changelog entry's time; its
# unpacked tree builds a program that solves a system, and its make dist
# says that it needs a git clone. Without git (run from such a tree) only
# that last part.
set -eu
. "$(dirname "$0")/../tools/need.sh"
source="$1"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# make dist in a tree that is no clone fails, naming the reason.
refused() {
  if make_alone -s -C "$1" dist BUILD="$scratch/refused" >"$scratch/refused.log" 2>&1; then
    fail "make dist in $1, no git clone, succeeded"
  fi
  grep -q '^make dist: .* is not a git clone' "$scratch/refused.log" \
    || fail "make dist in $1 failed otherwise: $(cat "$scratch/refused.log")"
}
if [ ! -e "$source/.git" ]; then
  refused "$source"
  exit 0
fi
need git git

# clone DIRECTORY UMASK: a clone of the sources, checked out under UMASK.
clone() {
  (umask "$2" && git -c advice.detachedHead=false clone -q "$source" "$1") || fail "git clone failed"
}
# pack CLONE TZ LC_ALL: the tarball make dist makes there, in that time zone and locale.
pack() {
  (cd "$1" && unset SOURCE_DATE_EPOCH && TZ="$2" && LC_ALL="$3" && export TZ LC_ALL && make_alone -s dist) \
    >"$scratch/log" 2>&1 || { cat "$scratch/log" >&2; fail "make dist in $1 failed"; }
  ls "$1"/build/cramer-*.tar.gz
}
clone "$scratch/one" 0022
one=$(pack "$scratch/one" UTC C)
clone "$scratch/the-other" 0002
# Files of another checkout time.
find "$scratch/the-other" -path "$scratch/the-other/.git" -prune -o -type f -exec touch -d '2001-02-03 04:05:06' {} +
two=$(pack "$scratch/the-other" Pacific/Kiritimati C.UTF-8)
cmp -s "$one" "$two" || fail "two clones gave two tarballs: $(sha256sum "$one" "$two")"

name=$(basename "$one" .tar.gz)
stamp=$(changelog_minute "$source")
# What the tarball holds, as "mode path", against git's index.
TZ=UTC tar -tvzf "$one" >"$scratch/listing"
awk -v stamp="$stamp" '
  $2 != "0/0" { print "owner " $2 ": " $6; bad = 1 }
  $4 " " $5 != stamp { print "time " $4 " " $5 ", not " stamp ": " $6; bad = 1 }
  { print $1, $6 > "/dev/stderr" }
  END { exit bad }' "$scratch/listing" 2>"$scratch/members" || fail "the tarball's members are not in the fixed form"
git -C "$scratch/one" ls-files -s | awk -v name="$name" '{
  mode = $1 == "100755" ? "-rwxr-xr-x" : "-rw-r--r--"
  sub(/^[^\t]*\t/, ""); print mode, name "/" $0 }' >"$scratch/expected"
diff "$scratch/expected" "$scratch/members" || fail "the tarball is not the tracked files in git's modes"

# Unpacked, it builds and solves on its own, and refuses to make a tarball.
mkdir "$scratch/unpacked"
tar -xzf "$one" -C "$scratch/unpacked"
tree="$scratch/unpacked/$name"
(cmake -S "$tree" -B "$tree/build" -DBUILD_TESTING=OFF && cmake --build "$tree/build" -j 2 --target cramer) \
  >"$scratch/log" 2>&1 || { cat "$scratch/log"; fail "the unpacked tarball does not build"; }
out=$(printf '2\n1 1 2 -1\n3 0\n' | "$tree/build/cramer")
printf '%s\n' "$out" | grep -q "$(printf '^x\\[2\\]=\t-6/-3=\t2$')" || fail "the program built from the tarball gave: $out"
refused "$tree"
