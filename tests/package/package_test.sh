#!/bin/sh
# SPDX-License-Identifier: MIT
# The built .deb: its control fields, the files it carries and their form,
# and the program installed from it run on a piped session.
set -eu
. "$(dirname "$0")/../tools/need.sh"
need dpkg-parsechangelog dpkg-dev
debdir="$1"
source="$2"
deb=$(ls "$debdir"/*.deb)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "no libc6 in Depends"
dpkg-deb -f "$deb" Depends | grep -q 'libstdc++6' || fail "no libstdc++6 in Depends"
description=$(dpkg-deb -f "$deb" Description)
[ "$(printf '%s\n' "$description" | wc -l)" -ge 3 ] || fail "no extended description: $description"

dpkg -x "$deb" "$scratch/root"
doc="$scratch/root/usr/share/doc/cramer"
for f in usr/bin/cramer usr/share/man/man1/cramer.1.gz usr/share/doc/cramer/copyright usr/share/doc/cramer/changelog.gz \
  usr/share/applications/cramer.desktop; do
  test -f "$scratch/root/$f" || fail "missing: /$f"
done

# Compressed in full, and what comes out is the page and the changelog as written.
gzip -dc "$scratch/root/usr/share/man/man1/cramer.1.gz" | cmp -s - "$source/man/cramer.1" || fail "packaged manual page differs"
gzip -dc "$doc/changelog.gz" | cmp -s - "$source/packaging/changelog" || fail "packaged changelog differs"
cmp -s "$scratch/root/usr/share/applications/cramer.desktop" "$source/packaging/cramer.desktop" \
  || fail "packaged desktop entry differs"
# The changelog's latest entry is this very version.
gzip -dc "$doc/changelog.gz" >"$scratch/changelog"
[ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)" = "$(dpkg-deb -f "$deb" Version)" ] \
  || fail "changelog version is not the package's"
# The copyright file carries the licence word for word.
sed -n '/^License: Expat$/,$p' "$doc/copyright" | tail -n +2 | sed -e 's/^ //' -e 's/^\.$//' >"$scratch/licence"
sed -n '/^Permission/,$p' "$source/LICENSE" | cmp -s - "$scratch/licence" || fail "copyright's licence text is not LICENSE's"

out=$(printf '2\n1 1 2 -1\n3 0\n' | "$scratch/root/usr/bin/cramer")
printf '%s\n' "$out" | grep -q "$(printf '^x\\[2\\]=\t-6/-3=\t2$')" || fail "the installed program gave: $out"
