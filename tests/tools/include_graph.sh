#!/bin/bash
# SPDX-License-Identifier: MIT
# Fails, naming the circle, when the product's own includes go round in one.
# A unit is a header with its source (X.h with X.cpp); a source in a
# platform's folder (console/posix/X.cpp) with no header beside it belongs
# to the header of its name one folder up (console/X.h), which it
# implements. A source is also part of the unit of every header it includes
# and defines a function of (a top-level definition whose name, or class,
# the header declares): a header built from several sources is one unit
# with all of them, whatever they are called. Every folder of the rooms is
# read, whatever platforms there are.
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

includes() {
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$1"
}

# The names a file gives at the top level of its namespaces, qualified by
# them, one a line: the name before the first '(' of a line that starts in
# the first column and is neither a directive, a comment nor an
# initialisation, with the type of its first parameter after a '|', and
# each class or struct. With "definitions", only the lines that are no
# declaration (';') and none in an unnamed namespace: a member comes as
# namespace::Class::name.
names() {
    awk -v only_definitions="${2-}" '
        function scope(   i, s) { s = ""; for (i = 1; i <= depth; i++) s = s stack[i] "::"; return s }
        /^namespace[[:space:]]*[{]/ { stack[++depth] = "(unnamed)"; next }
        /^namespace[[:space:]]+[A-Za-z_:]+[[:space:]]*[{]/ { ns = $2; sub(/[{].*/, "", ns); stack[++depth] = ns; next }
        /^[}][[:space:]]*\/\/[[:space:]]*namespace/ { if (depth > 0) depth--; next }
        /^(class|struct)[[:space:]]+[A-Za-z_]+[^;]*$/ { if (only_definitions == "") print scope() $2; next }
        /^[A-Za-z_~]/ && !/^(namespace|using|static_assert|template|return|typedef|extern|enum|class|struct)([^A-Za-z0-9_]|$)/ {
            line = $0; sub(/\(.*/, "", line)
            if (line == $0 || line ~ /=/) next
            if (only_definitions != "" && ($0 ~ /;[[:space:]]*$/ || scope() ~ /[(]unnamed[)]/)) next
            n = split(line, words, /[[:space:]*&]+/)
            name = words[n]
            if (name !~ /^[A-Za-z_~][A-Za-z0-9_:~]*$/ || name ~ /^operator/) next
            # Overloads apart: the type of the first parameter, without its name.
            first = $0; sub(/^[^(]*\(/, "", first); sub(/[,)].*/, "", first)
            gsub(/^[[:space:]]+|[[:space:]]+$/, "", first)
            if (first ~ /[[:space:]][A-Za-z_][A-Za-z0-9_]*$/) sub(/[[:space:]]*[A-Za-z_][A-Za-z0-9_]*$/, "", first)
            gsub(/[[:space:]]+/, " ", first)
            print scope() name "|" first
        }' "$1" | sort -u
}

# Whether the source defines a function the header declares (or a member
# of a class it declares).
implements() {
    local source=$1 header=$2
    awk 'FILENAME == ARGV[1] { declared[$0] = 1; next }
         { owner = $0; sub(/[|].*/, "", owner); sub(/::[^:]*$/, "", owner) }
         ($0 in declared) || (owner in declared) { found = 1; exit }
         END { exit !found }' <(names "$header") <(names "$source" definitions)
}

# The units a source implements beyond its own: each header it includes
# and defines a function of. Pairs "own implemented", one a line.
implemented() {
    local file=$1 included
    while IFS= read -r included; do
        [ -f "$included" ] && [ "${included%.h}" != "$included" ] || continue
        [ "$(unit "$included")" != "$(unit "$file")" ] || continue
        if implements "$file" "$included"; then
            printf '%s %s\n' "$(unit "$file")" "$(unit "$included")"
        fi
    done < <(includes "$file")
}

edges=$(mktemp)
merged=$(mktemp)
trap 'rm -f "$edges" "$merged"' EXIT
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
    done < <(includes "$file")
    case $file in *.cpp) implemented "$file" >>"$merged" ;; esac
done < <(find "${rooms[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

# Each unit named by the header it implements (the one it joins, through
# any chain of them), and the arrows between the units so joined.
graph=$(awk 'function top(u) { while (u in joins) u = joins[u]; return u }
             FILENAME == ARGV[1] { a = top($1); b = top($2); if (a != b) joins[a] = b; next }
             { from = top($1); to = top($2); if (from != to || $1 == $2) print from, to }' "$merged" "$edges")

[ "$files" -gt 0 ] || { echo "include_graph: no sources under ${rooms[*]}" >&2; exit 1; }
if ! out=$(tsort <<<"$graph" 2>&1 >/dev/null); then
    # tsort names each circle it breaks, one unit a line after its heading.
    echo "The includes go round, by unit (X.h with X.cpp, and the sources that define what X.h declares):" >&2
    awk '/contains a loop/ { if (n++) exit; next }
         { sub(/^tsort: /, ""); chain = chain $0 " -> "; if (first == "") first = $0 }
         END { print "  " chain first }' <<<"$out" >&2
    exit 1
fi
echo "include_graph: $files files, no circle"
