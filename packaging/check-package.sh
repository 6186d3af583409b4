#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers
# Checks of a built Debian package that need no installation, run by CTest (label package):
#   check-package.sh files <package.deb> <expected-list>
#       the regular files in the package are exactly the paths of the list, one per line
#   check-package.sh starts <package.deb> <program> <window-title>
#       the program taken out of the package with dpkg-deb -x starts on Qt's offscreen platform
#       and keeps running, and under Xvfb its window appears on the X server
set -euo pipefail

files() {
  local deb=$1 expected=$2
  diff -u "$expected" <(dpkg-deb -c "$deb" | awk '/^-/ { sub(/^\./, "", $6); print $6 }' | sort)
}

starts() {
  local deb=$1 program=$2 title=$3
  root=$(mktemp -d)
  trap 'rm -rf "$root"' EXIT
  dpkg-deb -x "$deb" "$root"
  local binary=$root/usr/bin/$program

  # A program that cannot start (a library or plugin missing) ends at once; timeout ends a
  # running one with status 124.
  local status=0
  QT_QPA_PLATFORM=offscreen timeout 3 "$binary" || status=$?
  if [ "$status" -ne 124 ]; then
    echo "$program ended with status $status on the offscreen platform instead of running" >&2
    return 1
  fi
  echo "$program keeps running on the offscreen platform"

  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    QT_QPA_PLATFORM=xcb "$1" & pid=$!
    for _ in $(seq 100); do
      if xwininfo -root -tree | grep -qF "\"$2\": ("; then
        echo "the window \"$2\" of $1 is on the X server"
        kill "$pid"
        exit 0
      fi
      kill -0 "$pid" 2>/dev/null || { echo "$1 ended before its window appeared" >&2; exit 1; }
      sleep 0.1
    done
    echo "no window \"$2\" after 10 s" >&2
    kill "$pid"
    exit 1' check "$binary" "$title"
}

"$@"
