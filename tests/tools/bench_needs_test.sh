#!/bin/sh
# SPDX-License-Identifier: MIT
# make bench names what is missing in one line, and stops: a tool of its
# own (with no PATH, the first it looks for) and Google Benchmark (its
# tools then taken as there).
set -eu
. "$(dirname "$0")/need.sh"
source="$1"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
make=$(command -v make)

# expect LINE MAKE_ARGUMENTS...: make bench fails and says LINE, alone.
expect() {
  line="$1"
  shift
  if env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS "$@" -s -C "$source" bench BENCH_BUILD="$scratch/bench" \
    >"$scratch/out" 2>&1; then
    fail "make bench succeeded where it should say: $line"
  fi
  grep -v '^make: \*\*\* ' "$scratch/out" >"$scratch/said" || true
  printf '%s\n' "$line" | cmp -s - "$scratch/said" || fail "make bench said: $(cat "$scratch/out"), not: $line"
  test ! -e "$scratch/bench" || fail "make bench left a half-configured $scratch/bench"
}

expect "make bench: python3 is missing: apt-get install python3" env PATH=/nonexistent "$make"
expect "make bench: Google Benchmark is missing: apt-get install libbenchmark-dev" \
  "$make" BENCH_TOOLS= BENCH_CMAKE_FLAGS=-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
