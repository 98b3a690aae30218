#!/bin/sh
# SPDX-License-Identifier: MIT
# Without dpkg-shlibdeps cpack refuses the .deb, rather than build one with
# no Depends line, and says which package is missing.
set -eu
build="$1"
cpack=$(command -v cpack)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin" "$scratch/out"
status=0
(cd "$build" && PATH="$scratch/bin" "$cpack" -G DEB -B "$scratch/out") >"$scratch/log" 2>&1 || status=$?
if [ "$status" -eq 0 ] || ls "$scratch"/out/*.deb >/dev/null 2>&1; then
  echo "cpack made a .deb without dpkg-shlibdeps"
  exit 1
fi
grep -q 'apt-get install dpkg-dev' "$scratch/log" || { cat "$scratch/log"; exit 1; }
