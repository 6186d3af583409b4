// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "TextFilesTestSystem.h"

namespace shared::files::tests {

// Locks on POSIX are advisory: nothing keeps another program from a file.
std::unique_ptr<HeldFile> HoldWithoutSharing(const std::filesystem::path& /*path*/)
{
    return nullptr;
}

bool MakeSymbolicLink(const std::filesystem::path& target, const std::filesystem::path& link)
{
    std::error_code error;
    std::filesystem::create_symlink(target, link, error);
    return !error;
}

bool IsSymbolicLink(const std::filesystem::path& path)
{
    return std::filesystem::is_symlink(path);
}

bool Hide(const std::filesystem::path& /*path*/)
{
    return false;
}

bool IsHidden(const std::filesystem::path& /*path*/)
{
    return false;
}

} // namespace shared::files::tests
