#!/bin/sh
# SPDX-License-Identifier: MIT
# The README's cross-build set-up lines, which CI and the fresh root install,
# bring what every architecture of cmake/linux-architectures.txt needs: its
# compiler and qemu-user on the "cross" line; on the "cross-packages" line,
# for each architecture that Debian 12 packages, the three libraries its
# package's Depends name. And the platform table names each one.
set -eu
. "$(dirname "$0")/need.sh"
source="$1"
table="$source/cmake/linux-architectures.txt"
cross=$("$source/.ci/readme-packages" cross "$source/README.md") || fail "no cross line in README.md"
libraries=$("$source/.ci/readme-packages" cross-packages "$source/README.md") || fail "no cross-packages line in README.md"
has() { printf '%s\n' "$1" | grep -qxF "$2"; }
has "$cross" qemu-user || fail "the cross line has no qemu-user"
has "$cross" locales || fail "the cross line has no locales (the big-endian locale)"
awk '!/^#/ && NF { print $1, $2, $6 }' "$table" | {
  while read -r arch triplet debian; do
    has "$cross" "g++-$triplet" || fail "the cross line has no g++-$triplet, for $arch"
    if [ "$debian" -le 12 ]; then
      for p in libc6 libstdc++6 libgcc-s1; do
        has "$libraries" "$p:$arch" || fail "the cross-packages line has no $p:$arch"
      done
    fi
    grep -q "^| Linux on .*\b$arch\b" "$source/README.md" || fail "the README's platform table has no $arch"
  done
}
