#!/bin/sh
# SPDX-License-Identifier: MIT
# A cross build's .deb is its target's: the Architecture field, the ELF of
# the program in it (the cross compiler's machine, not this one's), the
# Depends dpkg-shlibdeps gives for that architecture (libc6, libstdc++6 and
# libgcc-s1, each with a version and no architecture qualifier); and the
# program taken out of it (dpkg-deb -x) answers a bench session under the
# emulator with this machine's program's bytes.
# Arguments: BUILD ARCH REFERENCE_PROGRAM MAKE_SESSION EMULATOR...
set -eu
. "$(dirname "$0")/../tools/need.sh"
need dpkg-deb dpkg
need readelf binutils
build="$1"
arch="$2"
reference="$3"
make_session="$4"
shift 4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$(dirname "$0")/build_deb.sh" "$build" "$scratch/deb" >/dev/null
deb=$(ls "$scratch"/deb/*.deb)
case "$deb" in */cramer_*_"$arch".deb) ;; *) fail "package named $deb, not for $arch" ;; esac
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "Architecture: $(dpkg-deb -f "$deb" Architecture), not $arch"

depends=$(dpkg-deb -f "$deb" Depends)
for p in libc6 libstdc++6 libgcc-s1; do
  printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ //' | awk -v p="$p" 'index($0, p " (>= ") == 1 && /[0-9]\)$/ { found = 1 }
    END { exit !found }' || fail "no versioned $p in Depends: $depends"
done
case "$depends" in *:*) fail "an architecture qualifier in Depends: $depends" ;; esac

dpkg-deb -x "$deb" "$scratch/root"
program="$scratch/root/usr/bin/cramer"
elf() { LC_ALL=C readelf -h "$1" | sed -n 's/^ *\(Class\|Data\|Machine\|Flags\): *//p'; }
elf "$build/cramer" >"$scratch/built.elf"
elf "$program" >"$scratch/packaged.elf"
cmp -s "$scratch/built.elf" "$scratch/packaged.elf" || fail "the packaged program is $(cat "$scratch/packaged.elf"), not the build's"
! elf "$reference" | cmp -s - "$scratch/packaged.elf" || fail "the packaged program is this machine's: $(cat "$scratch/packaged.elf")"

"$make_session" 1000 >"$scratch/session"
"$reference" <"$scratch/session" >"$scratch/expected"
grep -q '^x\[9\]=' "$scratch/expected" || fail "the reference program solved no order-9 system"
"$@" "$program" <"$scratch/session" >"$scratch/got" || fail "the packaged program failed under $*"
cmp "$scratch/expected" "$scratch/got" || fail "the packaged program's bytes differ from $reference's"

"$(dirname "$0")/lintian_test.sh" "$scratch/deb"
