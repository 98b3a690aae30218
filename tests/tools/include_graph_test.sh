#!/bin/bash
# SPDX-License-Identifier: MIT
# include_graph.sh on small trees: it must name a circle through a header
# and its source, one through a platform folder's source and one through a
# source that defines what a header of another name declares, and pass a
# tree whose includes only go down (an overload of another kind apart).
#   include_graph_test.sh INCLUDE_GRAPH_SH
set -euo pipefail
script=${1:?include_graph.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "include_graph_test: $*" >&2; exit 1; }

tree() {  # tree NAME FILE:INCLUDE... : makes $work/NAME/room with those files
    local dir=$work/$1 entry file included
    shift
    mkdir -p "$dir"
    for entry in "$@"; do
        file=${entry%%:*}
        included=${entry#*:}
        mkdir -p "$dir/$(dirname "$file")"
        touch "$dir/$file"
        [ -z "$included" ] || printf '#include "%s"\n' "$included" >>"$dir/$file"
    done
}

# a.h <- b.cpp includes a.h; a.cpp includes b.h: a and b go round only as units.
tree unit room/a.h: room/b.h: room/b.cpp:room/a.h room/a.cpp:room/b.h
# t.h is implemented in room/posix/t.cpp, which includes u.h; u.cpp includes t.h.
tree platform room/t.h: room/u.h: room/u.cpp:room/t.h room/posix/t.cpp:room/u.h
# Down only, a platform folder with a header of its own included.
tree down room/a.h: room/b.h:room/a.h room/b.cpp:room/b.h room/posix/b.cpp:room/posix/s.h room/posix/s.h:room/a.h \
    room/posix/s.cpp:room/posix/s.h
# top.h is built from part.cpp, which defines what top.h declares and
# includes low.h; low.cpp includes top.h: an arrow up that no file name shows.
tree defined room/top.h: room/low.h: room/part.cpp:room/top.h room/part.cpp:room/low.h room/low.cpp:room/top.h
printf 'namespace room {\nvoid shown(int n);\n}  // namespace room\n' >>"$work/defined/room/top.h"
printf 'namespace room {\n\nvoid shown(int n) {}\n\n}  // namespace room\n' >>"$work/defined/room/part.cpp"
# The same, part.cpp defining another overload: low.cpp may include top.h.
tree overload room/top.h: room/low.h: room/part.cpp:room/top.h room/part.cpp:room/low.h room/low.cpp:room/top.h
printf 'namespace room {\nvoid shown(int n);\n}  // namespace room\n' >>"$work/overload/room/top.h"
printf 'namespace room {\n\nvoid shown(const char* text) {}\n\n}  // namespace room\n' >>"$work/overload/room/part.cpp"

for name in unit platform defined; do
    if out=$("$script" "$work/$name" room 2>&1); then
        fail "the $name tree's circle passed: $out"
    fi
    case $name in
        unit) want="room/a -> room/b -> room/a|room/b -> room/a -> room/b" ;;
        platform) want="room/t -> room/u -> room/t|room/u -> room/t -> room/u" ;;
        defined) want="room/top -> room/low -> room/top|room/low -> room/top -> room/low" ;;
    esac
    grep -Eq "$want" <<<"$out" || fail "the $name tree's circle is not named: $out"
done
for name in down overload; do
    out=$("$script" "$work/$name" room 2>&1) || fail "the $name tree, without a circle, failed: $out"
done
echo "include_graph_test: circles named, none found where there is none"
