#!/bin/sh
# SPDX-License-Identifier: MIT
# The packaged program is hardened: hardening-check finds it a PIE with
# stack protection, read-only relocations and immediate binding.
# Two of its checks cannot pass on their own here and get their evidence
# from the build instead:
# - fortified libc calls: hardening-check wants at least one __*_chk call,
#   but every buffer the program hands to libc is either of a size the
#   compiler proves safe or of one it cannot know, so none is emitted; the
#   compile commands show that every object is built with fortification.
# - control-flow protection: the C library's start files on Debian 12 carry
#   no IBT/SHSTK marks, so no program linked there gets them (/bin/ls has
#   none either); every object of the program's own carries them.
set -eu
. "$(dirname "$0")/../tools/need.sh"
need hardening-check devscripts
need readelf binutils
debdir="$1"
build="$2"
deb=$(ls "$debdir"/*.deb)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

dpkg -x "$deb" "$scratch"
hardening-check --nofortify --nocfprotection "$scratch/usr/bin/cramer"

commands=$(grep '"command":' "$build/compile_commands.json" | grep -E '/(console|dialogue|solver)/[a-z_]+\.cpp"') \
  || fail "no compile command of the program in $build/compile_commands.json"
unfortified=$(printf '%s\n' "$commands" | grep -v -e ' -O[123s] .*-D_FORTIFY_SOURCE=2 ' || true)
[ -z "$unfortified" ] || fail "built without optimization or fortification: $unfortified"

case "$(uname -m)" in
  x86_64 | i?86)
    # Each room's objects lie in its own directory of the build tree.
    objects=$(find "$build" -path "$build/*/CMakeFiles/cramer*.dir/*" -name '*.o')
    [ -n "$objects" ] || fail "no object files of the program under $build/*/CMakeFiles"
    source_dir=$(cd "$(dirname "$0")/../.." && pwd)
    for o in $objects; do
      # An object left from a source since removed is no part of the program.
      room=${o#"$build"/}
      room=${room%%/CMakeFiles/*}
      # The tests' own library (tests/support) is no room of the program.
      case $room in */*) continue ;; esac
      source=${o#*/cramer*.dir/}
      [ -f "$source_dir/$room/${source%.o}" ] || continue
      readelf -n "$o" | grep -q 'x86 feature: IBT, SHSTK' || fail "no IBT/SHSTK marks: $o"
    done
    ;;
esac
