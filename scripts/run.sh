#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers
# Installs what is missing, builds and starts one of the programs: run.sh tavrel | run.sh quonix
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-tavrel}
case "$program" in tavrel|quonix) ;; *) echo "usage: $0 tavrel|quonix" >&2; exit 2 ;; esac

bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel --target "$program"
exec "build/$program/$program"
