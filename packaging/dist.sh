#!/bin/sh
# SPDX-License-Identifier: MIT
# The release tarball: the tracked files under NAME/, the same bytes from
# the same files whatever the umask, locale, time zone or checkout time.
# Usage: dist.sh SOURCE_DIR OUTPUT NAME EPOCH, the time of every member
# (SOURCE_DATE_EPOCH's, when it is set).
set -eu
source_dir="$1"
output="$2"
name="$3"
epoch="${SOURCE_DATE_EPOCH:-$4}"
die() { printf 'make dist: %s\n' "$*" >&2; exit 1; }
# Not the tracked files of another repository the tree happens to lie in.
[ -e "$source_dir/.git" ] || die "$source_dir is not a git clone: the tarball is made of its tracked files"
command -v git >/dev/null 2>&1 || die "git is missing: apt-get install git"
partial="$output.partial"
list="$output.files"
trap 'rm -f "$partial" "$partial.tar" "$list"' EXIT
git -C "$source_dir" ls-files -z >"$list"
# A tracked file deleted in the working tree would stop tar half-way.
[ -z "$(git -C "$source_dir" ls-files --deleted)" ] || die "tracked files are missing from the working tree"
# Modes 0644, or 0755 where git keeps a file executable; one owner and one
# time for every member, in the order git lists them: nothing of this
# machine goes in.
LC_ALL=C tar --create --format=gnu --directory="$source_dir" --null --verbatim-files-from --files-from="$list" \
  --mtime="@$epoch" --owner=0 --group=0 --numeric-owner --mode=u=rwX,go=rX \
  --transform="s,^,$name/," >"$partial.tar"
gzip -9n <"$partial.tar" >"$partial"
rm -f "$partial.tar"
mv "$partial" "$output"
printf '%s\n' "$output"
