#!/bin/bash
# SPDX-License-Identifier: MIT
# Fails, naming the circle, when the product's own includes go round in one.
# A unit is a header with its source (X.h with X.cpp); a source in a
# platform's folder (console/posix/X.cpp) with no header beside it belongs
# to the header of its name one folder up (console/X.h), which it
# implements. Every folder of the rooms is read, whatever platforms there are.
#   include_graph.sh SOURCE_DIR [ROOM...]
set -euo pipefail
root=${1:?the source directory}
shift
rooms=("$@")
[ ${#rooms[@]} -gt 0 ] || rooms=(binary32 text solver console dialogue)
cd "$root"

unit() {
    local file=$1 dir base
    dir=$(dirname "$file")
    base=$(basename "$file")
    base=${base%.*}
    if [ ! -f "$dir/$base.h" ] && [ -f "$(dirname "$dir")/$base.h" ]; then
        dir=$(dirname "$dir")
    fi
    printf '%s/%s\n' "$dir" "$base"
}

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
files=0
while IFS= read -r file; do
    files=$((files + 1))
    from=$(unit "$file")
    printf '%s %s\n' "$from" "$from" >>"$edges"  # every unit, also one that includes nothing
    while IFS= read -r included; do
        # Only the rooms' own files: the includes name them from the source directory.
        [ -f "$included" ] || continue
        to=$(unit "$included")
        [ "$to" = "$from" ] || printf '%s %s\n' "$from" "$to" >>"$edges"
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find "${rooms[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

[ "$files" -gt 0 ] || { echo "include_graph: no sources under ${rooms[*]}" >&2; exit 1; }
if ! out=$(tsort "$edges" 2>&1 >/dev/null); then
    # tsort names each circle it breaks, one unit a line after its heading.
    echo "The includes go round, by unit (X.h with X.cpp):" >&2
    awk '/contains a loop/ { if (n++) exit; next }
         { sub(/^tsort: /, ""); chain = chain $0 " -> "; if (first == "") first = $0 }
         END { print "  " chain first }' <<<"$out" >&2
    exit 1
fi
echo "include_graph: $files files, no circle"
