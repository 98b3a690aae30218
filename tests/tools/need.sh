# SPDX-License-Identifier: MIT
# shellcheck shell=sh
# Sourced by the test scripts (and make bench): a tool that is missing fails
# the test with one line naming the Debian package that brings it, and any
# other failure with one line saying what went wrong. The line starts with
# need_who, or the script's name.
need() {
  command -v "$1" >/dev/null 2>&1 && return 0
  printf '%s: %s is missing: apt-get install %s\n' "${need_who:-${0##*/}}" "$1" "$2" >&2
  exit 1
}

fail() {
  printf '%s\n' "$*" >&2
  exit 1
}

# The time of the latest entry of the changelog in source ($1), to the
# minute in UTC, as tar and dpkg-deb list a member's time under TZ=UTC.
changelog_minute() {
  TZ=UTC date -d "$(sed -n 's/^ -- .*>  //p' "$1/packaging/changelog" | head -n 1)" '+%Y-%m-%d %H:%M'
}

# make as a user runs it: nothing of the make running the tests (its
# jobserver, -s or -k) reaches the build inside a test.
make_alone() { env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS make "$@"; }
