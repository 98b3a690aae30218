#!/bin/sh
# SPDX-License-Identifier: MIT
# make install puts a stripped program, its compressed manual page, its
# desktop entry (valid as desktop-file-validate checks it) and its
# documentation under the prefix (below DESTDIR when one is given); building
# a package in between leaves the install's manifest alone; make uninstall
# takes away what the manifest lists and leaves nothing behind.
set -eu
. "$(dirname "$0")/../tools/need.sh"
need file file
need desktop-file-validate desktop-file-utils
source="$1"
build="$2"
manifest="$build/install_manifest.txt"
scratch=$(mktemp -d)
# The build tree's manifest may record a real install of the user's: kept.
[ ! -f "$manifest" ] || cp "$manifest" "$scratch/manifest"
restore() {
  if [ -f "$scratch/manifest" ]; then cp "$scratch/manifest" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$scratch"
}
trap restore EXIT
mk() { make_alone -s -C "$source" BUILD="$build" "$@" >"$scratch/log" 2>&1 || { cat "$scratch/log"; fail "make $* failed"; }; }

# One round: the prefix, and the directory the files land below (DESTDIR).
round() {
  prefix="$1"
  root="$2"
  shift 2
  # Under a umask that leaves directories group-writable, as many users' is.
  (umask 0002 && mk install PREFIX="$prefix" "$@")
  loose=$(find "$root$prefix" -type d ! -perm 0755)
  [ -z "$loose" ] || fail "installed directories not 0755: $loose"
  for f in bin/cramer share/man/man1/cramer.1.gz share/doc/cramer/copyright share/doc/cramer/changelog.gz \
    share/applications/cramer.desktop; do
    grep -qx "$prefix/$f" "$manifest" || fail "not in the manifest: $prefix/$f"
    test -f "$root$prefix/$f" || fail "not installed: $root$prefix/$f"
  done
  desktop-file-validate "$root$prefix/share/applications/cramer.desktop" || fail "the installed desktop entry is invalid"
  kind=$(file -b "$root$prefix/bin/cramer")
  case "$kind" in *"not stripped"* | *"with debug_info"*) fail "installed unstripped: $kind" ;; esac
  printf '1\n2\n4\n' | "$root$prefix/bin/cramer" | grep -q "$(printf '^x\\[1\\]=\t4/2=\t2$')" \
    || fail "the installed program does not solve 2x = 4"

  cp "$manifest" "$scratch/installed"
  if command -v dpkg-shlibdeps >/dev/null 2>&1; then
    (cd "$build" && cpack -G DEB -B "$scratch/package") >"$scratch/log" 2>&1 || { cat "$scratch/log"; fail "cpack failed"; }
    cmp -s "$manifest" "$scratch/installed" || fail "packaging rewrote the install's manifest: $(cat "$manifest")"
  fi

  mk uninstall "$@"
  left=$(find "$root$prefix" -type f)
  [ -z "$left" ] || fail "left after uninstall: $left"
  test ! -e "$root$prefix/share/doc/cramer" || fail "share/doc/cramer left after uninstall"
  test -d "$root$prefix/bin" || fail "uninstall removed the shared bin directory"
}

round "$scratch/prefix" ""
round /usr/local "$scratch/dest" DESTDIR="$scratch/dest"
