// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

// The Windows side of the file tests: what TextFilesTestSystem.h asks of the system, and the
// failures of ReplaceFileW, which no test can bring about on a real disk, injected.
#include "TextFilesTestSystem.h"
#include "shared/TextFilesWindows.h"

#include "TextFilesCoreTest.h"

#include <windows.h>

namespace shared::files::tests {

namespace {

// Owns the handle: the file stays held until this object is destroyed.
class WindowsHeldFile : public HeldFile {
public:
    explicit WindowsHeldFile(HANDLE handle) : m_handle(handle) {}
    ~WindowsHeldFile() override { CloseHandle(m_handle); }
    // A copy would close the same handle a second time.
    WindowsHeldFile(const WindowsHeldFile&) = delete;
    WindowsHeldFile& operator=(const WindowsHeldFile&) = delete;

private:
    HANDLE m_handle;
};

} // namespace

std::unique_ptr<HeldFile> HoldWithoutSharing(const std::filesystem::path& path)
{
    // Share mode 0 refuses other opens for reading or writing until the handle is closed, and
    // OPEN_EXISTING fails on a missing file instead of creating it.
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
    // Read from the link itself, not its target; other reparse points, such as junctions, count
    // too.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool Hide(const std::filesystem::path& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // Or-ing the flag in keeps the attributes already set.
    return attributes != INVALID_FILE_ATTRIBUTES &&
           SetFileAttributesW(path.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
}

bool IsHidden(const std::filesystem::path& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN);
}

namespace {

// What ReplaceFileW leaves on the disk for each failure it documents when given no backup name,
// and a MoveFileExW that may refuse, for the way the layer puts the text in place after them.
DWORD replaceError = 0;
DWORD moveError = 0;
DWORD lastMoveFlags = 0;

fs::path MovedAside(const fs::path& replaced)
{
    return replaced.parent_path() / L"~RF1a2b.TMP";
}

BOOL WINAPI FailingReplaceFile(LPCWSTR replaced, LPCWSTR, LPCWSTR, DWORD, LPVOID, LPVOID)
{
    if (replaceError == ERROR_UNABLE_TO_MOVE_REPLACEMENT)
        DeleteFileW(replaced);
    else if (replaceError == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
        MoveFileW(replaced, MovedAside(replaced).c_str());
    SetLastError(replaceError);
    return FALSE;
}

BOOL WINAPI NotedMoveFile(LPCWSTR from, LPCWSTR to, DWORD flags)
{
    lastMoveFlags = flags;
    if (moveError == 0)
        return MoveFileExW(from, to, flags);
    SetLastError(moveError);
    return FALSE;
}

class InjectedReplace {
public:
    InjectedReplace() : m_saved(FileSystemCallsInUse())
    {
        FileSystemCallsInUse() = {FailingReplaceFile, NotedMoveFile};
    }
    ~InjectedReplace() { FileSystemCallsInUse() = m_saved; }
    InjectedReplace(const InjectedReplace&) = delete;
    InjectedReplace& operator=(const InjectedReplace&) = delete;

private:
    FileSystemCalls m_saved;
};

constexpr DWORD kReplaceAndWriteThrough = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;

struct ReplaceRow {
    const char* name;
    DWORD replaceError;
    DWORD moveError;
    const char* underName; // what the file's name holds afterwards, null for nothing
    bool textAside;        // the new text left under the temporary name, and named
    bool oldAside;         // the old file under the name the system gave it
    DWORD moveFlags;       // of the move after the failed replace, 0 for none
};

void PrintTo(const ReplaceRow& row, std::ostream* out)
{
    *out << row.name;
}

class ReplaceFailureTest : public TextFilesCoreTest,
                           public testing::WithParamInterface<ReplaceRow> {};

// Each way ReplaceFileW can fail leaves the text that was saved somewhere, and the failure says
// where it is and what happened to the old file, as it really is on the disk.
TEST_P(ReplaceFailureTest, SaysWhatIsOnTheDisk)
{
    const ReplaceRow& row = GetParam();
    WriteBytes(file(), "old\r\n");
    replaceError = row.replaceError;
    moveError = row.moveError;
    lastMoveFlags = 0;
    std::optional<Failure> failure;
    {
        const InjectedReplace injected;
        failure = WriteWholeFile(file(), {"new\r\n"});
    }
    std::vector<std::string> entries;
    if (row.underName) {
        entries.push_back("prog.txt");
        EXPECT_EQ(ReadBytes(file()), row.underName);
    }
    if (row.oldAside) {
        entries.push_back(MovedAside(file()).filename().string());
        EXPECT_EQ(ReadBytes(MovedAside(file())), "old\r\n");
    }
    EXPECT_EQ(lastMoveFlags, row.moveFlags);
    const bool saved = row.underName && std::string_view(row.underName) == "new\r\n";
    ASSERT_EQ(failure.has_value(), !saved);
    if (failure) {
        EXPECT_EQ(failure->oldFileKept, row.underName != nullptr);
        EXPECT_EQ(failure->nameLeftEmpty, row.underName == nullptr);
        EXPECT_EQ(failure->savedAs.empty(), !row.textAside) << failure->savedAs;
    }
    if (row.textAside) {
        const fs::path aside(std::u8string(failure->savedAs.begin(), failure->savedAs.end()));
        EXPECT_EQ(ReadBytes(aside), "new\r\n");
        entries.push_back(aside.filename().string());
    }
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(Entries(folder()), entries);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReplaceFailureTest,
    testing::Values(ReplaceRow{"OldFileNotRemoved", ERROR_UNABLE_TO_REMOVE_REPLACED, 0, "old\r\n",
                               false, false, 0},
                    ReplaceRow{"OldFileGoneTextMovedInPlace", ERROR_UNABLE_TO_MOVE_REPLACEMENT, 0,
                               "new\r\n", false, false, kReplaceAndWriteThrough},
                    ReplaceRow{"OldFileGoneTextKeptAside", ERROR_UNABLE_TO_MOVE_REPLACEMENT,
                               ERROR_SHARING_VIOLATION, nullptr, true, false,
                               kReplaceAndWriteThrough},
                    ReplaceRow{"OldFileRenamedTextMovedInPlace", ERROR_UNABLE_TO_MOVE_REPLACEMENT_2,
                               0, "new\r\n", false, true, kReplaceAndWriteThrough},
                    ReplaceRow{"OldFileRenamedTextKeptAside", ERROR_UNABLE_TO_MOVE_REPLACEMENT_2,
                               ERROR_ACCESS_DENIED, nullptr, true, true, kReplaceAndWriteThrough},
                    ReplaceRow{"AnyOtherErrorLeavesBoth", ERROR_INVALID_PARAMETER, 0, "old\r\n",
                               false, false, 0}),
    [](const testing::TestParamInfo<ReplaceRow>& info) { return info.param.name; });

} // namespace
} // namespace shared::files::tests
