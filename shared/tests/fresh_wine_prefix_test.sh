#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers
# fresh_wine_prefix_test.sh <wine> <test.exe> <folder>
# Runs a Qt Test program of the Windows build in a wine prefix made in <folder> as a new user's
# is: Japanese, with wine's own settings only, so no replacement stands for ＭＳ Ｐゴシック. The
# program writes its log to a file (what it writes to its output does not reach ctest through
# wine), shown after it ends.
set -eu
wine=$1 program=$2 prefix=$3
rm -rf "$prefix"
mkdir -p "$prefix"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
# A server of the prefix's own that stays until the end, with wine's services started first:
# started by the test, they would hold its output open and ctest would wait for them.
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
LANG=ja_JP.UTF-8 wineboot -i >/dev/null 2>&1 </dev/null
log=$prefix/log.txt
status=0
LANG=ja_JP.UTF-8 "$wine" "$program" -platform windows -o "$log,txt" >/dev/null 2>&1 </dev/null ||
  status=$?
cat "$log"
exit "$status"
