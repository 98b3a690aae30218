#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the .deb once into a directory of its own, for the package tests.
set -eu
. "$(dirname "$0")/../tools/need.sh"
need dpkg-shlibdeps dpkg-dev
need file file
build="$1"
out="$2"
rm -rf "$out"
mkdir -p "$out"
if ! (cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1); then
  cat "$out/cpack.log"
  exit 1
fi
ls "$out"/*.deb
