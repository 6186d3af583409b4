// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

#include <sys/types.h>
#include <unistd.h>

namespace shared {

// The system calls through which the POSIX file layer reads, writes and flushes every file. Tests
// put others in their place to bring about what a faulty disk or network share does and no test
// can cause on demand; a call left out of an initializer stays the system's.
struct FileSystemCalls {
    ssize_t (*read)(int fd, void* buffer, size_t size) = ::read;
    int (*fdatasync)(int fd) = ::fdatasync;
    ssize_t (*write)(int fd, const void* buffer, size_t size) = ::write;
};
FileSystemCalls& FileSystemCallsInUse();

} // namespace shared
