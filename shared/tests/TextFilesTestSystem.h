// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// What the file tests need of the system that std::filesystem does not give, one file per system.

#include <filesystem>
#include <memory>

namespace shared::files::tests {

// Another program's hold on a file: open without sharing, as Windows programs often keep the
// files they work on. Null where the system has no such open (POSIX).
class HeldFile {
public:
    virtual ~HeldFile() = default;
};
std::unique_ptr<HeldFile> HoldWithoutSharing(const std::filesystem::path& path);

// A symbolic link at link to target; false where none can be made, or where the system cannot
// tell the file it leads to (wine's GetFinalPathNameByHandleW gives the link's own name).
bool MakeSymbolicLink(const std::filesystem::path& target, const std::filesystem::path& link);
bool IsSymbolicLink(const std::filesystem::path& path);

// Marks a file hidden, as the system's file manager does; false where the system has no such mark
// (POSIX, where a hidden file is one whose name starts with a dot).
bool Hide(const std::filesystem::path& path);
bool IsHidden(const std::filesystem::path& path);

} // namespace shared::files::tests
