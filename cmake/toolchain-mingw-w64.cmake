# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

# Cross-builds for 64-bit Windows with Debian's mingw-w64 (the -posix compilers, which have
# std::thread) and runs what is built under wine: ctest runs the tests as Windows programs.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(NC_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NC_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NC_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${NC_MINGW_TRIPLET}-windres)

# One executable without the compiler's DLLs beside it, so that wine and a Windows PC need
# nothing else.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Libraries and headers only from the target's own tree (and prefixes given with
# CMAKE_FIND_ROOT_PATH), programs only from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${NC_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian 12 puts wine on the PATH as "wine" (wine64 is not there).
find_program(NC_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${NC_WINE})
