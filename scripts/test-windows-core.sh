#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers
# nc/ and the toolkit-free cores of the file and code page layers, built for 64-bit Windows with
# mingw-w64 (warnings as errors) and tested as Windows programs under wine, in a Japanese locale
# so that wine's ANSI code page is 932. GoogleTest is built for Windows from the sources of
# Debian's googletest package.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++-mingw-w64-x86-64-posix wine wine64 googletest cmake ninja-build locales)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}" >&2
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi

# Wine takes its ANSI code page from the locale.
if ! locale -a | grep -qi '^ja_JP\.utf-\?8$'; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8

toolchain=$PWD/cmake/toolchain-mingw-w64.cmake
gtest_build=build-windows-gtest
gtest_prefix=$PWD/build-windows-gtest/install
if [ ! -f "$gtest_prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$gtest_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$gtest_prefix" \
    -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$gtest_build" --parallel "${NC_JOBS:-$(nproc)}"
  cmake --install "$gtest_build" >/dev/null
fi

cmake -S . -B build-windows-core -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  -DNC_BUILD_GUI=OFF -DNC_BUILD_FILE_CORES=ON -DGTest_DIR="$gtest_prefix/lib/cmake/GTest" \
  >/dev/null
cmake --build build-windows-core --parallel "${NC_JOBS:-$(nproc)}"

# A wine prefix of the build's own and one wine server for the whole run, with wine's own
# services started before the tests: started by a test, they would hold its output open and
# ctest would wait for them until the time-out.
export WINEPREFIX=$PWD/build-windows-core/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k || true' EXIT
wineboot --init >/dev/null 2>&1 </dev/null
ctest --test-dir build-windows-core --output-on-failure --parallel "${NC_JOBS:-$(nproc)}" --timeout 300
