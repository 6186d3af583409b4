// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/TextFilesWindows.h"
#include "shared/TextFilesCore.h"

#include <windows.h>

#include <algorithm>
#include <random>

// The Windows file layer on the Windows API: wide paths, binary reads and writes, and a file
// replaced as the system replaces one, keeping its security descriptor and attributes.
namespace shared {

FileSystemCalls& FileSystemCallsInUse()
{
    static FileSystemCalls calls;
    return calls;
}

namespace files {

namespace {

namespace fs = std::filesystem;

constexpr DWORD kReadPieceBytes = 1 << 20;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Converts in two calls, the first only to measure. The length is passed explicitly, so the view
// needs no terminating null and the result counts none.
std::string Utf8(std::wstring_view text)
{
    // WideCharToMultiByte treats a length of 0 as an error, so empty text is answered here.
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string utf8(std::size_t(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), utf8.data(), size, nullptr,
                        nullptr);
    return utf8;
}

// The system's words for an error, in the language of the system.
std::string SystemText(DWORD error)
{
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
    // here, hence the cast of a pointer to this pointer below. The text is copied before LocalFree
    // releases it.
    wchar_t* buffer = nullptr;
    const DWORD size = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = size > 0 ? std::wstring(buffer, size) : std::wstring();
    LocalFree(buffer);
    // System messages end in a line break, which would show up inside the caller's own sentence.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    // A code without a message still gives something to report: error 5 would become "Windows
    // error 5".
    if (text.empty())
        text = L"Windows error " + std::to_wstring(error);
    return Utf8(text);
}

Failure WithSystemText(Problem problem, DWORD error)
{
    return {problem, SystemText(error)};
}

// A path as the operator knows it, without the prefix of the system's long form.
std::string Shown(const fs::path& path)
{
    // The UNC form is tested first because it also starts with the shorter prefix:
    // \\?\UNC\server\share becomes \\server\share, while \\?\C:\data becomes C:\data.
    std::wstring_view text = path.native();
    if (text.starts_with(L"\\\\?\\UNC\\"))
        return "\\\\" + Utf8(text.substr(8));
    if (text.starts_with(L"\\\\?\\"))
        return Utf8(text.substr(4));
    return Utf8(text);
}

// Closes a handle on every way out of the scope.
class Handle {
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    // CreateFileW reports failure with INVALID_HANDLE_VALUE, not with null, so that value stands
    // for "nothing open" throughout.
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_handle; }
    // Gives false only when CloseHandle fails; with nothing open it gives true. The handle is
    // forgotten either way, so the destructor cannot close it a second time after an explicit
    // close.
    bool close()
    {
        if (!valid())
            return true;
        const bool closed = CloseHandle(m_handle) != 0;
        m_handle = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE m_handle;
};

bool IsInUse(DWORD error)
{
    // ERROR_USER_MAPPED_FILE belongs here because a file that a program has mapped into memory
    // refuses to be cut shorter, as SetEndOfFile tries to do.
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_USER_MAPPED_FILE;
}

// What is there instead of a disk file.
std::optional<Failure> NotAFile(HANDLE handle, const BY_HANDLE_FILE_INFORMATION& info)
{
    // Attributes count only for the disk type, so a caller may pass an empty info for a pipe or
    // device. No value returned means that it is a disk file.
    switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
        if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            return Failure{Problem::IsFolder};
        return std::nullopt;
    case FILE_TYPE_PIPE:
        return Failure{Problem::IsPipe};
    case FILE_TYPE_CHAR:
        return Failure{Problem::IsDevice};
    default:
        return Failure{Problem::NotRegular};
    }
}

std::int64_t SizeOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301.
    return std::int64_t((std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
}

Failure OpenForReadingFailure(const fs::path& path, DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_NAME:
        return WithSystemText(Problem::NotFound, error);
    case ERROR_ACCESS_DENIED: {
        // A folder cannot be opened as a file at all.
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return Failure{Problem::IsFolder};
        return WithSystemText(Problem::NoRightToRead, error);
    }
    default:
        return WithSystemText(IsInUse(error) ? Problem::InUse : Problem::CannotOpen, error);
    }
}

} // namespace

std::optional<Failure> ReadWholeFile(const fs::path& path, std::int64_t maxBytes,
                                     const Sink& addBytes)
{
    // Others may go on reading and writing it, as they may on Linux.
    const Handle file(CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid())
        return OpenForReadingFailure(path, GetLastError());
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        return NotAFile(file.get(), info);
    if (!GetFileInformationByHandle(file.get(), &info))
        return WithSystemText(Problem::CannotOpen, GetLastError());
    if (std::optional<Failure> notAFile = NotAFile(file.get(), info))
        return notAFile;
    const std::int64_t size = SizeOf(info);
    if (size > maxBytes)
        return Failure{.problem = Problem::TooLarge, .tooLarge = {size, maxBytes}};

    std::string buffer(kReadPieceBytes, '\0');
    std::int64_t total = 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer.data(), kReadPieceBytes, &got, nullptr)) {
            const DWORD error = GetLastError();
            return WithSystemText(IsInUse(error) ? Problem::InUse : Problem::ReadBroken, error);
        }
        if (got == 0)
            break;
        total += got;
        // Grown while it was read.
        if (total > maxBytes)
            return Failure{.problem = Problem::TooLarge, .tooLarge = {total, maxBytes}};
        addBytes(std::string_view(buffer.data(), got));
    }
    if (total < size)
        return Failure{.problem = Problem::EndedEarly, .endedEarly = {size, total}};
    return std::nullopt;
}

namespace {

Failure InFolder(Problem problem, const fs::path& target, DWORD error)
{
    return {problem, SystemText(error), Shown(target.parent_path())};
}

// A refused access is blamed on the folder here. Code that opens the existing file itself must
// therefore sort out ERROR_ACCESS_DENIED first and report NoRightToFile, as CheckWritable and
// WriteInPlace do.
Failure WriteFailure(DWORD error, const fs::path& target)
{
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_NOT_ENOUGH_QUOTA:
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return WithSystemText(Problem::DiskFull, error);
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
        return InFolder(Problem::NoFolder, target, error);
    case ERROR_ACCESS_DENIED:
        return InFolder(Problem::NoRightToFolder, target, error);
    case ERROR_WRITE_PROTECT:
        return WithSystemText(Problem::ReadOnlyMedium, error);
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
    case ERROR_WRITE_FAULT:
        return WithSystemText(Problem::DiskBroken, error);
    default:
        return WithSystemText(IsInUse(error) ? Problem::InUse : Problem::WriteFailed, error);
    }
}

Failure Kept(Failure failure, bool existed)
{
    failure.oldFileKept = existed;
    return failure;
}

// The error after a failure, 0 when every byte was written.
DWORD WriteAll(HANDLE file, const std::vector<std::string>& pieces, bool* wroteSome = nullptr)
{
    for (const std::string& piece : pieces) {
        for (std::size_t written = 0; written < piece.size();) {
            // WriteFile takes a 32-bit count, so a piece is written in steps of at most 1 GiB; one
            // of 2.5 GiB takes at least three.
            const DWORD size = DWORD(std::min<std::size_t>(piece.size() - written, 1 << 30));
            DWORD step = 0;
            if (!WriteFile(file, piece.data() + written, size, &step, nullptr))
                return GetLastError();
            // A write that succeeds without taking a byte would repeat forever, so it counts as a
            // full disk.
            if (step == 0)
                return ERROR_DISK_FULL;
            written += step;
            if (wroteSome)
                *wroteSome = true;
        }
    }
    return 0;
}

// The data on the disk, and then the result of closing, which a share may use to report a
// failed write.
DWORD FlushAndClose(Handle& file)
{
    // After a failed flush the handle is still open; the caller has to close it before it can
    // delete the file.
    if (!FlushFileBuffers(file.get()))
        return GetLastError();
    return file.close() ? 0 : GetLastError();
}

// The file that is there under the name, followed through links and junctions.
struct Existing {
    fs::path target;
    // A snapshot from the moment of Look: its size, attributes and link count steer the later
    // steps and are not refreshed within a round.
    BY_HANDLE_FILE_INFORMATION info;
};

// Three results: a Failure, no Failure with existing filled, or no Failure with existing left
// empty because the name is free. A missing folder is a different error from a missing file and
// becomes a Failure.
std::optional<Failure> Look(const fs::path& path, std::optional<Existing>& existing)
{
    // FILE_FLAG_BACKUP_SEMANTICS is what allows a folder to be opened at all, so that it can be
    // recognised below as SameNameFolder. Reading attributes needs no right to the content.
    const Handle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return std::nullopt;
        return WriteFailure(error, path);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        return NotAFile(file.get(), info);
    if (!GetFileInformationByHandle(file.get(), &info))
        return WriteFailure(GetLastError(), path);
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return Failure{Problem::SameNameFolder};
    std::wstring target(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = GetFinalPathNameByHandleW(file.get(), target.data(),
                                                     DWORD(target.size()), FILE_NAME_NORMALIZED);
        if (size == 0)
            return WriteFailure(GetLastError(), path);
        // On success the size excludes the terminating null; for a short buffer it is the size
        // needed including it. With 260 characters of room, a path of 300 gives 301, and the
        // second call then gives 300, which is less than 301 and ends the loop.
        if (size < target.size()) {
            target.resize(size);
            break;
        }
        target.resize(size);
    }
    existing = Existing{target, info};
    return std::nullopt;
}

// Whether the file may be written now: not read-only, not refused, not held by another program.
std::optional<Failure> CheckWritable(const Existing& existing)
{
    if (existing.info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        return Failure{.problem = Problem::NoRightToFile, .oldFileKept = true};
    const Handle file(CreateFileW(existing.target.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    if (file.valid())
        return std::nullopt;
    const DWORD error = GetLastError();
    if (error == ERROR_ACCESS_DENIED)
        return Kept(WithSystemText(Problem::NoRightToFile, error), true);
    return Kept(WriteFailure(error, existing.target), true);
}

enum class Replaced { Done, Failed, NotPossible, TargetAppeared, LeftUnderTemporaryName };

struct Outcome {
    Replaced replaced;
    DWORD error = 0;
    std::wstring temporary = {}; // where the text is, when left there
};

// Writes a temporary file beside the target and puts it in the target's place once it is on the
// disk: ReplaceFileW gives it the old file's security descriptor, attributes and streams,
// MoveFileExW takes a new name that nothing took in the meantime.
Outcome ReplaceWhole(const fs::path& target, const BY_HANDLE_FILE_INFORMATION* existing,
                     const std::vector<std::string>& pieces)
{
    const bool existed = existing != nullptr;
    std::random_device random;
    std::wstring temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 20 && handle == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = target.native() + L'.';
        const unsigned number = random() % 0x1000000;
        for (int digit = 5; digit >= 0; --digit)
            temporary += L"0123456789abcdef"[(number >> (4 * digit)) & 0xF];
        handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
                continue;
            if (error == ERROR_ACCESS_DENIED || error == ERROR_FILENAME_EXCED_RANGE ||
                error == ERROR_INVALID_NAME)
                return {Replaced::NotPossible, error};
            return {Replaced::Failed, error};
        }
    }
    if (handle == INVALID_HANDLE_VALUE)
        return {Replaced::Failed, ERROR_FILE_EXISTS};
    Handle file(handle);
    const auto fail = [&](Replaced replaced, DWORD error) {
        file.close();
        DeleteFileW(temporary.c_str());
        return Outcome{replaced, error};
    };
    if (const DWORD error = WriteAll(file.get(), pieces))
        return fail(Replaced::Failed, error);
    if (const DWORD error = FlushAndClose(file))
        return fail(Replaced::Failed, error);
    // ReplaceFileW gives the new file the old one's attributes; where a file system emulates it
    // by a rename (wine), they are given here.
    if (existed &&
        !SetFileAttributesW(temporary.c_str(), existing->dwFileAttributes & kKeptAttributes
                                                   ? existing->dwFileAttributes & kKeptAttributes
                                                   : FILE_ATTRIBUTE_NORMAL))
        return fail(Replaced::Failed, GetLastError());
    const FileSystemCalls& calls = FileSystemCallsInUse();
    const bool moved =
        existed ? calls.replaceFile(target.c_str(), temporary.c_str(), nullptr,
                                    REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
                : calls.moveFile(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    if (moved)
        return {Replaced::Done};
    const DWORD error = GetLastError();
    // Without a backup name these two leave the old file gone (1176) or under a name of the
    // system's choosing (1177), and the new text only under the temporary name: it takes the
    // name as a new file would, or stays where it is, the one copy of the text there is.
    if (existed && (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
                    error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)) {
        if (calls.moveFile(temporary.c_str(), target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return {Replaced::Done};
        return {Replaced::LeftUnderTemporaryName, GetLastError(), temporary};
    }
    // Every other failure leaves both files under their own names.
    DeleteFileW(temporary.c_str());
    if (!existed && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS))
        return {Replaced::TargetAppeared, error};
    if (error == ERROR_UNABLE_TO_REMOVE_REPLACED)
        return {Replaced::Failed, ERROR_ACCESS_DENIED};
    return {Replaced::Failed, error};
}

std::int64_t TotalSize(const std::vector<std::string>& pieces)
{
    std::int64_t total = 0;
    for (const std::string& piece : pieces)
        total += std::int64_t(piece.size());
    return total;
}

// Writes the file itself, so that it keeps its identity and every name it has; the old text is
// gone once the first byte is written.
std::optional<Failure> WriteInPlace(const Existing& existing,
                                    const std::vector<std::string>& pieces)
{
    const fs::path& target = existing.target;
    const std::int64_t total = TotalSize(pieces);
    ULARGE_INTEGER available{};
    if (!GetDiskFreeSpaceExW(target.parent_path().c_str(), &available, nullptr, nullptr))
        return Kept(WriteFailure(GetLastError(), target), true);
    const std::int64_t room = std::int64_t(available.QuadPart) + SizeOf(existing.info);
    if (total > room)
        return Failure{.problem = Problem::NoRoom, .noRoom = {total, room}, .oldFileKept = true};

    Handle file(CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            0, nullptr));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED)
            return Kept(WithSystemText(Problem::NoRightToFile, error), true);
        return Kept(WriteFailure(error, target), true);
    }
    bool wroteSome = false;
    DWORD error = WriteAll(file.get(), pieces, &wroteSome);
    if (!error && !SetEndOfFile(file.get()))
        error = GetLastError();
    if (!error)
        error = FlushAndClose(file);
    if (!error)
        return std::nullopt;
    Failure failure = Kept(WriteFailure(error, target), !wroteSome);
    failure.midway = wroteSome;
    return failure;
}

// A new file under a name too long for a temporary one beside it; removed again on failure.
std::optional<Failure> WriteNewFile(const fs::path& target, const std::vector<std::string>& pieces)
{
    Handle file(CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    // Returns without deleting: CREATE_NEW also fails when someone else's file has the name, and
    // that file must stay.
    if (!file.valid())
        return WriteFailure(GetLastError(), target);
    DWORD error = WriteAll(file.get(), pieces);
    if (!error)
        error = FlushAndClose(file);
    if (!error)
        return std::nullopt;
    file.close();
    DeleteFileW(target.c_str());
    return WriteFailure(error, target);
}

} // namespace

std::optional<Failure> WriteWholeFile(const fs::path& path, const std::vector<std::string>& pieces)
{
    std::error_code absoluteError;
    const fs::path absolute = fs::absolute(path, absoluteError);
    // A second round when a file took the new name while the first was written.
    for (int round = 0;; ++round) {
        std::optional<Existing> existing;
        if (std::optional<Failure> failure = Look(absoluteError ? path : absolute, existing))
            return failure;
        const fs::path target = existing ? existing->target : absolute;
        if (existing) {
            if (std::optional<Failure> failure = CheckWritable(*existing))
                return failure;
            if (existing->info.nNumberOfLinks != 1)
                return WriteInPlace(*existing, pieces);
        }
        const Outcome outcome = ReplaceWhole(target, existing ? &existing->info : nullptr, pieces);
        switch (outcome.replaced) {
        case Replaced::Done:
            return std::nullopt;
        case Replaced::TargetAppeared:
            if (round == 0)
                continue;
            return WithSystemText(Problem::WriteFailed, outcome.error);
        case Replaced::Failed:
            return Kept(WriteFailure(outcome.error, target), existing.has_value());
        case Replaced::LeftUnderTemporaryName: {
            Failure failure = WriteFailure(outcome.error, target);
            failure.savedAs = Shown(outcome.temporary);
            failure.nameLeftEmpty = GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES;
            return failure;
        }
        case Replaced::NotPossible:
            break;
        }
        if (existing)
            return WriteInPlace(*existing, pieces);
        if (outcome.error == ERROR_ACCESS_DENIED)
            return WriteFailure(outcome.error, target);
        return WriteNewFile(target, pieces);
    }
}

} // namespace files
} // namespace shared
