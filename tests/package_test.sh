#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the .deb, unpacks it into a scratch root and runs the program
# installed there on a piped session.
set -eu
build="$1"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$build" && cpack -G DEB -B "$scratch/package" >/dev/null)
deb=$(ls "$scratch"/package/*.deb)
dpkg-deb -I "$deb" | grep -q '^ Depends: .*libc6'
dpkg -x "$deb" "$scratch/root"
test -f "$scratch/root/usr/share/man/man1/cramer.1"
out=$(printf '2\n1 1 2 -1\n3 0\n' | "$scratch/root/usr/bin/cramer")
printf '%s\n' "$out" | grep -q "$(printf '^x\\[2\\]=\t-6/-3=\t2$')"
