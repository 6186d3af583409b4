// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

#include <windows.h>

namespace shared {

// The system calls through which the Windows file layer puts a saved file in the old one's
// place. Tests put others in their place to bring about the failures that the system documents
// and no test can cause on demand; a call left out of an initializer stays the system's.
struct FileSystemCalls {
    decltype(&::ReplaceFileW) replaceFile = ::ReplaceFileW;
    decltype(&::MoveFileExW) moveFile = ::MoveFileExW;
};
FileSystemCalls& FileSystemCallsInUse();

} // namespace shared
