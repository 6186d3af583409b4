// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "TextFilesTestSystem.h"

#include <windows.h>

namespace shared::files::tests {

namespace {

class WindowsHeldFile : public HeldFile {
public:
    explicit WindowsHeldFile(HANDLE handle) : m_handle(handle) {}
    ~WindowsHeldFile() override { CloseHandle(m_handle); }
    WindowsHeldFile(const WindowsHeldFile&) = delete;
    WindowsHeldFile& operator=(const WindowsHeldFile&) = delete;

private:
    HANDLE m_handle;
};

} // namespace

std::unique_ptr<HeldFile> HoldWithoutSharing(const std::filesystem::path& path)
{
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    return std::make_unique<WindowsHeldFile>(handle);
}

// The standard library of mingw-w64 makes none.
bool MakeSymbolicLink(const std::filesystem::path& target, const std::filesystem::path& link)
{
    if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
        return false;
    return CreateSymbolicLinkW(link.c_str(), target.c_str(),
                               SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0;
}

bool IsSymbolicLink(const std::filesystem::path& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool Hide(const std::filesystem::path& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           SetFileAttributesW(path.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
}

bool IsHidden(const std::filesystem::path& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN);
}

} // namespace shared::files::tests
