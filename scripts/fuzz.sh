#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers
# Builds the libFuzzer targets of fuzz/ in build-fuzz/ and runs each for SECONDS (default 20),
# starting from its seed corpus fuzz/seeds/<target>/. Ends non-zero on the first finding; the
# input that caused it is left in build-fuzz/ as crash-*, leak-*, timeout-* or oom-*.
# Usage: fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}

bash scripts/deps.sh

cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build-fuzz

for seeds in fuzz/seeds/*/; do
  target=$(basename "$seeds")
  corpus=build-fuzz/corpus-$target
  mkdir -p "$corpus"
  echo "fuzzing $target for ${seconds}s" >&2
  # Inputs are at most 4 KB, so a result or working copy near 64 MB means memory out of
  # proportion to the input, and a second on one input means a hang.
  "build-fuzz/$target" -max_total_time="$seconds" -max_len=4096 -timeout=1 -malloc_limit_mb=64 \
    -print_final_stats=1 -artifact_prefix=build-fuzz/ "$corpus" "$seeds"
done
