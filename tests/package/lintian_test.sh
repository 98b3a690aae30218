#!/bin/sh
# SPDX-License-Identifier: MIT
# lintian finds no error and no warning in the built .deb.
set -eu
. "$(dirname "$0")/../tools/need.sh"
need lintian lintian
deb=$(ls "$1"/*.deb)
status=0
tags=$(lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1) || status=$?
# As root lintian says so on standard error; that is no finding.
printf '%s\n' "$tags" | grep -v 'running with root privileges' || true
exit "$status"
