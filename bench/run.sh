#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# make bench: the micro-benchmarks in a Release build, then the piped
# sessions against the program as it was before (built alike from its
# commit) and against the floor program, as one table of targets. What is
# missing is named in one line, with its package, before anything is built.
# make gives every variable (see the Makefile); commands are shown as make
# would show them.
set -euo pipefail
# No dirname: with no PATH the tools' check must still be reached.
cd "${BASH_SOURCE[0]%/*}/.."
: "${CMAKE:?}" "${JOBS:?}" "${BENCH_BUILD:?}" "${BEFORE_COMMIT:?}" "${BEFORE_BUILD:?}"
read -ra tools <<<"${BENCH_TOOLS-}"
read -ra cmake_flags <<<"${BENCH_CMAKE_FLAGS-}"

# shellcheck disable=SC2034 # need.sh's prefix for its line
need_who="make bench"
# shellcheck source=tests/tools/need.sh
. tests/tools/need.sh
for t in "${tools[@]}"; do
  need "${t%%:*}" "${t#*:}"
done

show() {
  printf '%s\n' "$*"
  "$@"
}

# A configuration that fails says only the line naming what is missing
# (or all it said, when it names nothing), and leaves no build tree.
if [ ! -f "$BENCH_BUILD/CMakeCache.txt" ]; then
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  "$CMAKE" -S . -B "$BENCH_BUILD" -DCMAKE_BUILD_TYPE=Release -DCRAMER_BENCH=ON -DBUILD_TESTING=OFF "${cmake_flags[@]}" \
    >"$log" 2>&1 || {
    grep -o 'make bench: .* is missing: .*' "$log" || cat "$log"
    rm -rf "$BENCH_BUILD"
    exit 1
  }
fi
show "$CMAKE" --build "$BENCH_BUILD" -j "$JOBS"

# A build of another commit (an earlier BEFORE_COMMIT) is made again.
if [ ! -x "$BEFORE_BUILD/cramer" ] || [ "$(cat "$BEFORE_BUILD/commit" 2>/dev/null)" != "$BEFORE_COMMIT" ]; then
  git cat-file -e "$BEFORE_COMMIT^{commit}" 2>/dev/null \
    || { echo "make bench: commit $BEFORE_COMMIT (the program before) is not in this clone" >&2; exit 1; }
  rm -rf "$BEFORE_BUILD"
  mkdir -p "$BEFORE_BUILD/source"
  git archive "$BEFORE_COMMIT" | tar -x -C "$BEFORE_BUILD/source"
  "$CMAKE" -S "$BEFORE_BUILD/source" -B "$BEFORE_BUILD" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
  "$CMAKE" --build "$BEFORE_BUILD" -j "$JOBS" --target cramer
  rm -rf "$BEFORE_BUILD-soft"
  printf '%s\n' "$BEFORE_COMMIT" >"$BEFORE_BUILD/commit"
fi
# The software extended arithmetic's program, now and before, built alike.
if [ ! -x "$BENCH_BUILD-soft/cramer" ]; then
  "$CMAKE" -S . -B "$BENCH_BUILD-soft" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCRAMER_SOFT_EXTENDED=ON \
    "${cmake_flags[@]}" >/dev/null
fi
"$CMAKE" --build "$BENCH_BUILD-soft" -j "$JOBS" --target cramer >/dev/null
if [ ! -x "$BEFORE_BUILD-soft/cramer" ]; then
  "$CMAKE" -S "$BEFORE_BUILD/source" -B "$BEFORE_BUILD-soft" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCRAMER_SOFT_EXTENDED=ON >/dev/null
  "$CMAKE" --build "$BEFORE_BUILD-soft" -j "$JOBS" --target cramer >/dev/null
fi
show "$BENCH_BUILD/bench/micro_bench"
show python3 bench/session/run.py "$BENCH_BUILD" "$BEFORE_BUILD/cramer" "$BENCH_BUILD-soft/cramer" \
  "$BEFORE_BUILD-soft/cramer"
