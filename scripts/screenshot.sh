#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers
# Takes the pictures of the windows that the README shows, docs/<program>.png as each program
# opens and docs/<program>-hole-check.png of its check window, under Xvfb so that they look the
# same on every machine. The build folder is "build" unless given: screenshot.sh [build-folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

bash scripts/deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
mkdir -p docs
# The check windows time the programs at the first rates, not at a machine profile of this PC.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
for program in tavrel quonix; do
  [ -f "$program/screenshot.cpp" ] || continue
  cmake --build "$build" --parallel --target "${program}_screenshot"
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/$program/${program}_screenshot" "docs/$program.png"
  echo "docs/$program.png"
  # The check window "穴位置の確認" over the worked example with one warning.
  cmake --build "$build" --parallel --target "${program}_holecheck_screenshot"
  XDG_CONFIG_HOME="$config" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/$program/${program}_holecheck_screenshot" "docs/$program-hole-check.png"
  echo "docs/$program-hole-check.png"
done
# The import window "DXF図面から穴位置を読み込む" over the plate of scripts/plate-drawing.py.
cmake --build "$build" --parallel --target dxfimport_screenshot
# Its place and size are remembered in the settings folder: a fresh one, not the user's.
XDG_CONFIG_HOME="$config" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$build/dxfimport/dxfimport_screenshot" docs/plate.dxf docs/dxf-import.png
echo "docs/dxf-import.png"
# The window "穴パターン" with a bolt circle about the bore of a plate whose corner holes are typed.
cmake --build "$build" --parallel --target pattern_screenshot
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$build/pattern/pattern_screenshot" docs/hole-pattern.png
echo "docs/hole-pattern.png"
