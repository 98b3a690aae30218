#!/bin/sh
# SPDX-License-Identifier: MIT
# The manual page renders, and groff finds nothing to warn about.
set -eu
page="$1"
warnings=$(groff -man -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
  printf '%s\n' "$warnings"
  exit 1
fi
MANWIDTH=80 man -l "$page" 2>&1 | grep -q '^CRAMER(1)'
