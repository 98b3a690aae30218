#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes the tests' Wine prefix when there is none, then starts the Wine
# server that the tests share; it stays a minute after the last of them.
# The server outlives whatever starts it: started by a test's run of the
# program it would hold that test's pipes open, and the test would wait.
# Usage: start_wine.sh WINE WINESERVER PREFIX (WINE and WINESERVER set the
# prefix themselves).
set -eu
wine=$1
wineserver=$2
prefix=$3
if [ ! -f "$prefix/system.reg" ]; then
  # Its first start tells of the new prefix, and of 32-bit parts that this
  # 64-bit Wine has not: nothing a test reads.
  "$wine" wineboot --init >/dev/null 2>&1 || true
  "$wineserver" -w </dev/null >/dev/null 2>&1
  [ -f "$prefix/system.reg" ] || { echo "start_wine: no Wine prefix made in $prefix" >&2; exit 1; }
fi
# A server left from before (a run by hand) would keep its own short
# persistence: it goes first.
"$wineserver" -k </dev/null >/dev/null 2>&1 || true
"$wineserver" -w </dev/null >/dev/null 2>&1
"$wineserver" -p60 </dev/null >/dev/null 2>&1
# Wine's services start with the first program and would hold its streams
# as well: they start here, on none.
"$wine" cmd /c exit </dev/null >/dev/null 2>&1
