#!/bin/sh
# SPDX-License-Identifier: MIT
# The manual page renders, and neither groff nor mandoc finds anything to
# warn about.
set -eu
. "$(dirname "$0")/need.sh"
need groff groff-base
need mandoc mandoc
need man man-db
page="$1"
warnings=$(groff -man -ww -z "$page" 2>&1) || true
if [ -n "$warnings" ]; then
  printf 'groff: %s\n' "$warnings"
  exit 1
fi
warnings=$(mandoc -Tlint "$page" 2>&1) || true
if [ -n "$warnings" ]; then
  printf '%s\n' "$warnings"
  exit 1
fi
MANWIDTH=80 man -l "$page" 2>&1 | grep -q '^CRAMER(1)'
