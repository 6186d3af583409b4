// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/TextFilesPosix.h"
#include "shared/TextFilesCore.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace shared {

FileSystemCalls& FileSystemCallsInUse()
{
    static FileSystemCalls calls;
    return calls;
}

namespace files {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kReadPieceBytes = 1 << 20;

Failure WithSystemText(Problem problem, int error)
{
    return {problem, std::strerror(error)};
}

// Closes a descriptor on every way out of the scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    int close()
    {
        if (m_fd < 0)
            return 0;
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

// What is there instead of a regular file.
std::optional<Failure> NotAFile(mode_t mode)
{
    if (S_ISREG(mode))
        return std::nullopt;
    if (S_ISDIR(mode))
        return Failure{Problem::IsFolder};
    if (S_ISFIFO(mode))
        return Failure{Problem::IsPipe};
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return Failure{Problem::IsDevice};
    if (S_ISSOCK(mode))
        return Failure{Problem::IsSocket};
    return Failure{Problem::NotRegular};
}

Failure OpenForReadingFailure(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return WithSystemText(Problem::NotFound, error);
    case EACCES:
    case EPERM:
        return WithSystemText(Problem::NoRightToRead, error);
    default:
        return WithSystemText(Problem::CannotOpen, error);
    }
}

// read(), again when a signal interrupted it.
ssize_t ReadSome(int fd, char* buffer, size_t size)
{
    ssize_t got;
    do
        got = FileSystemCallsInUse().read(fd, buffer, size);
    while (got < 0 && errno == EINTR);
    return got;
}

} // namespace

std::optional<Failure> ReadWholeFile(const fs::path& path, std::int64_t maxBytes,
                                     const Sink& addBytes)
{
    // Without blocking, so that a named pipe without a writer cannot hold the window; what was
    // opened is looked at, not the name, which may have changed in between.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0)
        return OpenForReadingFailure(errno);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return WithSystemText(Problem::CannotOpen, errno);
    if (std::optional<Failure> notAFile = NotAFile(status.st_mode))
        return notAFile;
    if (status.st_size > maxBytes)
        return Failure{.problem = Problem::TooLarge, .tooLarge = {status.st_size, maxBytes}};
    // A regular file it is: a slow disk or share may now make the reads wait.
    if (const int flags = ::fcntl(file.get(), F_GETFL);
        flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return WithSystemText(Problem::CannotOpen, errno);

    std::string buffer(kReadPieceBytes, '\0');
    std::int64_t total = 0;
    for (;;) {
        const ssize_t got = ReadSome(file.get(), buffer.data(), buffer.size());
        if (got < 0)
            return WithSystemText(Problem::ReadBroken, errno);
        if (got == 0)
            break;
        total += got;
        // Grown while it was read.
        if (total > maxBytes)
            return Failure{.problem = Problem::TooLarge, .tooLarge = {total, maxBytes}};
        addBytes(std::string_view(buffer.data(), std::size_t(got)));
    }
    // The end came before the size that the file had when it was opened.
    if (total < status.st_size)
        return Failure{.problem = Problem::EndedEarly, .endedEarly = {status.st_size, total}};
    return std::nullopt;
}

namespace {

// The file that a save writes: the end of a chain of symbolic links, which may not exist yet.
// Resolved as the system resolves it, so that a relative link's ".." starts from the folder that
// the link really lies in, also when the path reached it through a linked folder.
fs::path SaveTarget(const fs::path& path)
{
    std::error_code error;
    if (fs::path canonical = fs::canonical(path, error); !error)
        return canonical;
    // A link to a file not yet there: followed one link at a time.
    fs::path target = fs::absolute(path, error);
    if (error)
        return path;
    for (int link = 0; link < 40; ++link) {
        if (!fs::is_symlink(fs::symlink_status(target, error)))
            break;
        const fs::path next = fs::read_symlink(target, error);
        if (error || next.empty())
            break;
        fs::path folder = fs::canonical(target.parent_path(), error);
        if (error)
            folder = target.parent_path();
        target = next.is_absolute() ? next : folder / next;
    }
    return target;
}

// The folder that refused is that of the file written, for a link the folder of its target.
Failure InFolder(Problem problem, const fs::path& target, int error)
{
    return {problem, std::strerror(error), target.parent_path().string()};
}

Failure WriteFailure(int error, const fs::path& target)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case ENOMEM:
    case EFBIG:
        return WithSystemText(Problem::DiskFull, error);
    case ENOENT:
        return InFolder(Problem::NoFolder, target, error);
    case EACCES:
    case EPERM:
        return InFolder(Problem::NoRightToFolder, target, error);
    case EROFS:
        return WithSystemText(Problem::ReadOnlyMedium, error);
    case EIO:
        return WithSystemText(Problem::DiskBroken, error);
    default:
        return WithSystemText(Problem::WriteFailed, error);
    }
}

Failure Kept(Failure failure, bool existed)
{
    failure.oldFileKept = existed;
    return failure;
}

// errno after a failure, 0 when every byte was written.
int WriteAll(int fd, const std::vector<std::string>& pieces, bool* wroteSome = nullptr)
{
    for (const std::string& piece : pieces) {
        for (std::size_t written = 0; written < piece.size();) {
            const ssize_t step =
                FileSystemCallsInUse().write(fd, piece.data() + written, piece.size() - written);
            if (step < 0 && errno == EINTR)
                continue;
            if (step <= 0)
                return step < 0 ? errno : ENOSPC;
            written += std::size_t(step);
            if (wroteSome)
                *wroteSome = true;
        }
    }
    return 0;
}

// errno when the data did not reach the disk, 0 when it did.
int Flush(int fd)
{
    int result;
    do
        result = FileSystemCallsInUse().fdatasync(fd);
    while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

// The folder's entry of a file just renamed or created, on the disk as well. Best effort: the
// file's text is there already, and not every file system can flush a folder.
void FlushFolder(const fs::path& target)
{
    const Descriptor folder(
        ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        Flush(folder.get());
}

// The same, and then the result of close(), which a network share may use to report a failed
// write.
int FlushAndClose(Descriptor& file)
{
    if (const int error = Flush(file.get()))
        return error;
    return file.close() == 0 ? 0 : errno;
}

// The value of one attribute; none where it cannot be read or is not there.
template <class Get> std::optional<std::string> AttributeValue(const Get& get)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0)
            return std::nullopt;
        std::string value(std::size_t(size), '\0');
        const ssize_t got = get(value.data(), value.size());
        if (got >= 0) {
            value.resize(std::size_t(got));
            return value;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

// The names of a file's extended attributes, the POSIX ACL among them; none where the file
// system has none.
template <class List> std::optional<std::vector<std::string>> AttributeNames(const List& list)
{
    const std::optional<std::string> names = AttributeValue(list);
    if (!names)
        return errno == ENOTSUP ? std::optional(std::vector<std::string>()) : std::nullopt;
    std::vector<std::string> result;
    for (std::size_t at = 0; at < names->size();) {
        const std::size_t end = names->find('\0', at);
        result.push_back(names->substr(at, end - at));
        at = end + 1;
    }
    return result;
}

// Gives the temporary file every extended attribute of the old one and no other (a folder's
// default ACL gave it one the old file may not have); false where one cannot be copied.
bool CopyAttributes(const fs::path& from, int to)
{
    const auto fromNames = AttributeNames(
        [&](char* names, size_t size) { return ::listxattr(from.c_str(), names, size); });
    const auto toNames =
        AttributeNames([&](char* names, size_t size) { return ::flistxattr(to, names, size); });
    if (!fromNames || !toNames)
        return false;
    for (const std::string& name : *toNames) {
        if (std::find(fromNames->begin(), fromNames->end(), name) == fromNames->end() &&
            ::fremovexattr(to, name.c_str()) != 0)
            return false;
    }
    for (const std::string& name : *fromNames) {
        const std::optional<std::string> value = AttributeValue([&](char* bytes, size_t size) {
            return ::getxattr(from.c_str(), name.c_str(), bytes, size);
        });
        if (!value)
            return false;
        // One the new file got already (a label of the system's security module, an ACL from the
        // folder) is left alone: setting it needs rights that setting another value needs.
        const std::optional<std::string> got = AttributeValue(
            [&](char* bytes, size_t size) { return ::fgetxattr(to, name.c_str(), bytes, size); });
        if (got != value && ::fsetxattr(to, name.c_str(), value->data(), value->size(), 0) != 0)
            return false;
    }
    return true;
}

// Puts the temporary file in the target's place: over the old file, or under a name that nothing
// may have taken in the meantime. errno, 0 when it worked.
int Rename(const fs::path& temporary, const fs::path& target, bool replace)
{
    if (replace)
        return ::rename(temporary.c_str(), target.c_str()) == 0 ? 0 : errno;
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without it: a second name refuses an existing one as well.
    if (::link(temporary.c_str(), target.c_str()) != 0)
        return errno;
    ::unlink(temporary.c_str());
    return 0;
}

enum class Replaced { Done, Failed, NotPossible, TargetAppeared };

struct Outcome {
    Replaced replaced;
    int error = 0;
};

// Writes a temporary file beside the target with the target's owner, group, permissions and
// extended attributes and renames it over the target once it is on the disk; a new file is made
// as a plain open() makes one, with the umask or the folder's default ACL. NotPossible when the
// folder takes no new file, the temporary name would be too long or what the old file has cannot
// be kept.
Outcome ReplaceWhole(const fs::path& target, const struct stat* existing,
                     const std::vector<std::string>& pieces)
{
    const std::string base = target.filename().native();
    std::random_device random;
    fs::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 20 && fd < 0; ++attempt) {
        std::array<char, 8> suffix{};
        std::snprintf(suffix.data(), suffix.size(), ".%06x", random() % 0x1000000);
        if (base.size() + std::strlen(suffix.data()) > NAME_MAX)
            return {Replaced::NotPossible};
        temporary = target.native() + suffix.data();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    existing ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) {
            const int error = errno;
            if (error == EACCES || error == EPERM || error == ENAMETOOLONG)
                return {Replaced::NotPossible, error};
            return {Replaced::Failed, error};
        }
    }
    if (fd < 0)
        return {Replaced::Failed, EEXIST};
    Descriptor file(fd);
    const auto fail = [&](Replaced replaced, int error) {
        file.close();
        ::unlink(temporary.c_str());
        return Outcome{replaced, error};
    };
    if (existing) {
        // The new file's group is the folder's where the folder says so (set-group-ID), not
        // always the saver's: what the new file got is compared with the old one.
        struct stat created {};
        if (::fstat(fd, &created) != 0)
            return fail(Replaced::Failed, errno);
        if ((existing->st_uid != created.st_uid || existing->st_gid != created.st_gid) &&
            ::fchown(fd, existing->st_uid, existing->st_gid) != 0)
            return fail(Replaced::NotPossible, errno);
        // After the owner, since a change of owner drops the set-user-ID bit; the ACL, which
        // also sets the permissions, after both.
        if (::fchmod(fd, existing->st_mode & 07777) != 0)
            return fail(Replaced::Failed, errno);
        if (!CopyAttributes(target, fd))
            return fail(Replaced::NotPossible, 0);
    }
    if (const int error = WriteAll(fd, pieces))
        return fail(Replaced::Failed, error);
    if (const int error = FlushAndClose(file))
        return fail(Replaced::Failed, error);
    if (const int error = Rename(temporary, target, existing != nullptr)) {
        ::unlink(temporary.c_str());
        return {!existing && error == EEXIST ? Replaced::TargetAppeared : Replaced::Failed, error};
    }
    FlushFolder(target);
    return {Replaced::Done};
}

std::int64_t TotalSize(const std::vector<std::string>& pieces)
{
    std::int64_t total = 0;
    for (const std::string& piece : pieces)
        total += std::int64_t(piece.size());
    return total;
}

// Writes the file itself, so that it keeps its identity; the old text is gone once the first
// byte is written.
std::optional<Failure> WriteInPlace(const fs::path& target, const std::vector<std::string>& pieces)
{
    Descriptor file(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        const int error = errno;
        if (error == EACCES || error == EPERM)
            return Kept(WithSystemText(Problem::NoRightToFile, error), true);
        return Kept(WriteFailure(error, target), true);
    }
    struct stat status {};
    struct statvfs disk {};
    if (::fstat(file.get(), &status) != 0 || ::fstatvfs(file.get(), &disk) != 0)
        return Kept(WriteFailure(errno, target), true);
    if (std::optional<Failure> notAFile = NotAFile(status.st_mode))
        return Kept(*notAFile, true);
    const std::int64_t total = TotalSize(pieces);
    const std::int64_t room = std::int64_t(disk.f_bavail) * std::int64_t(disk.f_frsize) +
                              std::int64_t(status.st_blocks) * 512;
    if (total > room)
        return Failure{.problem = Problem::NoRoom, .noRoom = {total, room}, .oldFileKept = true};

    bool wroteSome = false;
    int error = WriteAll(file.get(), pieces, &wroteSome);
    if (!error && ::ftruncate(file.get(), total) != 0)
        error = errno;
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
    Descriptor file(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file.get() < 0)
        return WriteFailure(errno, target);
    int error = WriteAll(file.get(), pieces);
    if (!error)
        error = FlushAndClose(file);
    if (!error) {
        FlushFolder(target);
        return std::nullopt;
    }
    file.close();
    ::unlink(target.c_str());
    return WriteFailure(error, target);
}

} // namespace

std::optional<Failure> WriteWholeFile(const fs::path& path, const std::vector<std::string>& pieces)
{
    const fs::path target = SaveTarget(path);
    // A second round when a file took the new name while the first was written.
    for (int round = 0;; ++round) {
        struct stat status {};
        const bool existed = ::stat(target.c_str(), &status) == 0;
        if (!existed && errno != ENOENT)
            return WriteFailure(errno, target);
        if (existed) {
            if (S_ISDIR(status.st_mode))
                return Failure{Problem::SameNameFolder};
            if (std::optional<Failure> notAFile = NotAFile(status.st_mode))
                return notAFile;
            // Root may write anything, but a file that nobody may write is protected against
            // mistakes, root's too.
            if ((status.st_mode & 0222) == 0)
                return Failure{.problem = Problem::NoRightToFile, .oldFileKept = true};
            if (::access(target.c_str(), W_OK) != 0) {
                const int error = errno;
                // A write-protected medium is no matter of the file's rights.
                return Kept(error == EACCES || error == EPERM ? Failure{Problem::NoRightToFile}
                                                              : WriteFailure(error, target),
                            true);
            }
        }

        if (existed && status.st_nlink != 1)
            return WriteInPlace(target, pieces);
        const Outcome outcome = ReplaceWhole(target, existed ? &status : nullptr, pieces);
        switch (outcome.replaced) {
        case Replaced::Done:
            return std::nullopt;
        case Replaced::TargetAppeared:
            if (round == 0)
                continue;
            return Failure{Problem::WriteFailed, std::strerror(outcome.error)};
        case Replaced::Failed:
            // A share that refuses to rename over an open file refuses a write in place too.
            if (outcome.error == EBUSY)
                return Kept(InFolder(Problem::NoRightToFolder, target, outcome.error), existed);
            return Kept(WriteFailure(outcome.error, target), existed);
        case Replaced::NotPossible:
            break;
        }
        if (existed)
            return WriteInPlace(target, pieces);
        if (outcome.error != 0 && outcome.error != ENAMETOOLONG)
            return WriteFailure(outcome.error, target);
        return WriteNewFile(target, pieces);
    }
}

} // namespace files

} // namespace shared
