#!/bin/sh
# SPDX-License-Identifier: MIT
# make run starts the dialogue with nothing of make's own before it: no
# directory lines from the make levels below, no echoed commands.
set -eu
. "$(dirname "$0")/need.sh"
need make make
source="$1"
build="$2"
out=$(cd "$source" && printf '2\n1 1 2 -1\n3 0\n' | make_alone run BUILD="$build" 2>&1) \
  || { printf 'make run failed:\n%s\n' "$out" >&2; exit 1; }
fail() { printf '%s\n--- make run gave:\n%s\n' "$1" "$out" >&2; exit 1; }
printf '%s\n' "$out" | grep -q "$(printf '^x\\[2\\]=\t-6/-3=\t2$')" || fail "no answer"
! printf '%s\n' "$out" | grep -q 'Entering directory\|Leaving directory' || fail "directory noise"
! printf '%s\n' "$out" | grep -q -e '^cmake ' -e '^\./' || fail "a command was echoed"
