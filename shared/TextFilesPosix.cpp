#include "shared/TextFiles.h"

#include "shared/Cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace shared {

namespace {

constexpr qsizetype kReadPieceBytes = 1 << 20;
constexpr qsizetype kEncodePieceChars = 1 << 20;

QString NativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString SystemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The Japanese sentence says what went wrong for the common cases; the system's text, often in
// English, follows it.
QString WithSystemText(const QString& reason, int error)
{
    return QStringLiteral("%1(%2)").arg(reason, SystemText(error));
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

// What is there instead of a regular file; empty for a regular file.
QString NotAFile(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return QStringLiteral("ファイルではなくフォルダーです。");
    if (S_ISFIFO(mode))
        return QStringLiteral("ファイルではなく名前付きパイプ (FIFO) です。");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("ファイルではなくデバイスです。");
    if (S_ISSOCK(mode))
        return QStringLiteral("ファイルではなくソケットです。");
    return QStringLiteral("通常のファイルではありません。");
}

QString OpenForReadingReason(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return WithSystemText(QStringLiteral("ファイルが見つかりません。"), error);
    case EACCES:
    case EPERM:
        return WithSystemText(QStringLiteral("ファイルを読む権限がありません。"), error);
    default:
        return WithSystemText(QStringLiteral("ファイルを開けませんでした。"), error);
    }
}

QString TooLargeReason(qint64 size)
{
    return QStringLiteral(
               "ファイルが大きすぎます。大きさは %1 バイトで、読み込めるのは %2 バイトまでです。")
        .arg(QString::number(size), QString::number(kMaxCoordinateFileBytes));
}

FileError ReadError(const QString& path, const QString& reason)
{
    return {QStringLiteral("ファイル「%1」を読み込めませんでした。\n理由: %2")
                .arg(NativePath(path), reason)};
}

// read(), again when a signal interrupted it.
ssize_t ReadSome(int fd, char* buffer, size_t size)
{
    ssize_t got;
    do
        got = FileSystemCallsForTests().read(fd, buffer, size);
    while (got < 0 && errno == EINTR);
    return got;
}

} // namespace

FileSystemCalls& FileSystemCallsForTests()
{
    static FileSystemCalls calls{::read, ::fdatasync};
    return calls;
}

std::expected<QString, FileError> ReadCoordinateFile(const QString& path)
{
    QString text;
    const auto read = ReadCoordinateFile(path, [&text](std::string_view utf8) {
        text += QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    });
    if (!read)
        return std::unexpected(read.error());
    return text;
}

std::expected<qsizetype, FileError> ReadCoordinateFile(const QString& path,
                                                       const CoordinateTextDecoder::Sink& addUtf8)
{
    // Without blocking, so that a named pipe without a writer cannot hold the window; what was
    // opened is looked at, not the name, which may have changed in between.
    const Descriptor file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0)
        return std::unexpected(ReadError(path, OpenForReadingReason(errno)));
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return std::unexpected(
            ReadError(path, WithSystemText(QStringLiteral("ファイルを開けませんでした。"), errno)));
    if (const QString notAFile = NotAFile(status.st_mode); !notAFile.isEmpty())
        return std::unexpected(ReadError(path, notAFile));
    if (status.st_size > kMaxCoordinateFileBytes)
        return std::unexpected(ReadError(path, TooLargeReason(status.st_size)));

    CoordinateTextDecoder decoder(addUtf8);
    std::vector<char> buffer(kReadPieceBytes);
    qint64 total = 0;
    for (;;) {
        const ssize_t got = ReadSome(file.get(), buffer.data(), buffer.size());
        if (got < 0)
            return std::unexpected(ReadError(
                path,
                WithSystemText(QStringLiteral("読み込みの途中でエラーが起きました。"), errno)));
        if (got == 0)
            break;
        total += got;
        // Grown while it was read.
        if (total > kMaxCoordinateFileBytes)
            return std::unexpected(ReadError(path, TooLargeReason(total)));
        decoder.add(QByteArrayView(buffer.data(), got));
    }
    // The end came before the size that the file had when it was opened.
    if (total < status.st_size)
        return std::unexpected(ReadError(
            path, QStringLiteral("読み込みの途中でファイルが終わりました。%1 バイトのうち %2 "
                                 "バイトしか読めませんでした。")
                      .arg(QString::number(status.st_size), QString::number(total))));
    decoder.finish();
    return decoder.longestLine();
}

namespace {

// The file that a save writes: the end of a chain of symbolic links, which may not exist yet.
// Resolved as the system resolves it, so that a relative link's ".." starts from the folder that
// the link really lies in, also when the path reached it through a linked folder.
QString SaveTarget(const QString& path)
{
    if (const QString canonical = QFileInfo(path).canonicalFilePath(); !canonical.isEmpty())
        return canonical;
    // A link to a file not yet there: followed one link at a time.
    QString target = QFileInfo(path).absoluteFilePath();
    for (int link = 0; link < 40; ++link) {
        const QFileInfo info(target);
        if (!info.isSymLink())
            break;
        std::array<char, PATH_MAX> buffer{};
        const ssize_t size =
            ::readlink(QFile::encodeName(target).constData(), buffer.data(), buffer.size());
        if (size <= 0 || size == static_cast<ssize_t>(buffer.size()))
            break;
        const QString next = QFile::decodeName(QByteArray(buffer.data(), size));
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        target = QDir::isAbsolutePath(next)
                     ? next
                     : QDir(folder.isEmpty() ? info.absolutePath() : folder).filePath(next);
    }
    return target;
}

// The folder that refused is that of the file written, for a link the folder of its target.
QString InFolder(const QString& reason, const QString& target, int error)
{
    return QStringLiteral("%1(フォルダー「%2」: %3)")
        .arg(reason, NativePath(QFileInfo(target).absolutePath()), SystemText(error));
}

QString WriteReason(int error, const QString& target)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case ENOMEM:
    case EFBIG:
        return WithSystemText(
            QStringLiteral("ディスクの空き容量が足りないか、システムの資源が足りません。"), error);
    case ENOENT:
        return InFolder(QStringLiteral("保存先のフォルダーがありません。"), target, error);
    case EACCES:
    case EPERM:
        return InFolder(QStringLiteral("保存先のフォルダーに書き込む権限がありません。"), target,
                        error);
    case EROFS:
        return WithSystemText(QStringLiteral("保存先は読み取り専用です。"), error);
    case EIO:
        return WithSystemText(QStringLiteral("ディスクへの書き込みに失敗しました。"), error);
    default:
        return WithSystemText(QStringLiteral("ファイルに書き込めませんでした。"), error);
    }
}

FileError WriteError(const QString& path, const QString& reason, bool existed)
{
    QString message = QStringLiteral("ファイル「%1」に保存できませんでした。\n理由: %2")
                          .arg(NativePath(path), reason);
    if (existed)
        message += QStringLiteral("\n元のファイルは変更されていません。");
    return {message};
}

// errno after a failure, 0 when every byte was written.
int WriteAll(int fd, const std::vector<QByteArray>& pieces, bool* wroteSome = nullptr)
{
    for (const QByteArray& piece : pieces) {
        for (qsizetype written = 0; written < piece.size();) {
            const ssize_t step = ::write(fd, piece.constData() + written,
                                         static_cast<size_t>(piece.size() - written));
            if (step < 0 && errno == EINTR)
                continue;
            if (step <= 0)
                return step < 0 ? errno : ENOSPC;
            written += step;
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
        result = FileSystemCallsForTests().fdatasync(fd);
    while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

// The folder's entry of a file just renamed or created, on the disk as well. Best effort: the
// file's text is there already, and not every file system can flush a folder.
void FlushFolder(const QString& target)
{
    const Descriptor folder(::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                                   O_RDONLY | O_DIRECTORY | O_CLOEXEC));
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

mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

enum class Replaced { Done, Failed, NotPossible };

struct Outcome {
    Replaced replaced;
    int error = 0;
};

// Writes a temporary file beside the target with the target's owner, group and permissions and
// renames it over the target once it is on the disk. NotPossible when the folder takes no new
// file, the temporary name would be too long or the owner and group cannot be kept.
Outcome ReplaceWhole(const QString& target, const struct stat* existing,
                     const std::vector<QByteArray>& pieces)
{
    const QByteArray targetName = QFile::encodeName(target);
    const QByteArray base = QFile::encodeName(QFileInfo(target).fileName());
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 20 && fd < 0; ++attempt) {
        const QByteArray suffix =
            '.' + QByteArray::number(QRandomGenerator::global()->generate() % 0x1000000, 16)
                      .rightJustified(6, '0');
        if (base.size() + suffix.size() > NAME_MAX)
            return {Replaced::NotPossible};
        temporary = targetName + suffix;
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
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
        ::unlink(temporary.constData());
        return Outcome{replaced, error};
    };
    // The new file's group is the folder's where the folder says so (set-group-ID), not always
    // the saver's: what the new file got is compared with the old one.
    struct stat created {};
    if (::fstat(fd, &created) != 0)
        return fail(Replaced::Failed, errno);
    if (existing && (existing->st_uid != created.st_uid || existing->st_gid != created.st_gid) &&
        ::fchown(fd, existing->st_uid, existing->st_gid) != 0)
        return fail(Replaced::NotPossible, errno);
    // After the owner, since a change of owner drops the set-user-ID bit.
    if (::fchmod(fd, existing ? existing->st_mode & 07777 : NewFileMode()) != 0)
        return fail(Replaced::Failed, errno);
    if (const int error = WriteAll(fd, pieces))
        return fail(Replaced::Failed, error);
    if (const int error = FlushAndClose(file))
        return fail(Replaced::Failed, error);
    if (::rename(temporary.constData(), targetName.constData()) != 0)
        return fail(Replaced::Failed, errno);
    FlushFolder(target);
    return {Replaced::Done};
}

qint64 TotalSize(const std::vector<QByteArray>& pieces)
{
    qint64 total = 0;
    for (const QByteArray& piece : pieces)
        total += piece.size();
    return total;
}

// Writes the file itself, so that it keeps its identity; the old text is gone once the first
// byte is written.
std::expected<void, FileError> WriteInPlace(const QString& path, const QString& target,
                                            const std::vector<QByteArray>& pieces)
{
    Descriptor file(::open(QFile::encodeName(target).constData(),
                           O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        const int error = errno;
        if (error == EACCES || error == EPERM)
            return std::unexpected(WriteError(
                path, WithSystemText(QStringLiteral("ファイルに書き込む権限がありません。"), error),
                true));
        return std::unexpected(WriteError(path, WriteReason(error, target), true));
    }
    struct stat status {};
    struct statvfs disk {};
    if (::fstat(file.get(), &status) != 0 || ::fstatvfs(file.get(), &disk) != 0)
        return std::unexpected(WriteError(path, WriteReason(errno, target), true));
    if (const QString notAFile = NotAFile(status.st_mode); !notAFile.isEmpty())
        return std::unexpected(WriteError(path, notAFile, true));
    const qint64 total = TotalSize(pieces);
    const qint64 room =
        qint64(disk.f_bavail) * qint64(disk.f_frsize) + qint64(status.st_blocks) * 512;
    if (total > room)
        return std::unexpected(WriteError(
            path,
            QStringLiteral("ディスクの空き容量が足りません。書き込むのは %1 バイトで、空きは %2 "
                           "バイトです。")
                .arg(QString::number(total), QString::number(room)),
            true));

    bool wroteSome = false;
    int error = WriteAll(file.get(), pieces, &wroteSome);
    if (!error && ::ftruncate(file.get(), total) != 0)
        error = errno;
    if (!error)
        error = FlushAndClose(file);
    if (!error)
        return {};
    if (!wroteSome)
        return std::unexpected(WriteError(path, WriteReason(error, target), true));
    return std::unexpected(
        FileError{QStringLiteral(
                      "ファイル「%1」への書き込みが途中で失敗しました。\n理由: %2\n"
                      "ファイルは不完全なおそれがあります。ボックスの内容はそのまま残っているので、"
                      "別の場所に保存し直せます。")
                      .arg(NativePath(path), WriteReason(error, target))});
}

// A new file under a name too long for a temporary one beside it; removed again on failure.
std::expected<void, FileError> WriteNewFile(const QString& path, const QString& target,
                                            const std::vector<QByteArray>& pieces)
{
    const QByteArray name = QFile::encodeName(target);
    Descriptor file(::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file.get() < 0)
        return std::unexpected(WriteError(path, WriteReason(errno, target), false));
    int error = WriteAll(file.get(), pieces);
    if (!error)
        error = FlushAndClose(file);
    if (!error) {
        FlushFolder(target);
        return {};
    }
    file.close();
    ::unlink(name.constData());
    return std::unexpected(WriteError(path, WriteReason(error, target), false));
}

} // namespace

std::expected<void, FileError> WriteProgramFile(const QString& path, const QString& boxText)
{
    // Encoded in pieces of about a megabyte, all of them before anything is written: the check of
    // the encoding decodes each piece again, which for the whole text at once would hold a second
    // copy of a text of tens of megabytes.
    Cp932Pieces encoded = EncodeCp932InPieces(boxText, kEncodePieceChars);
    if (encoded.unencodable) {
        const char32_t code = encoded.unencodable->codePoint;
        // One arg() for all, so that a % in the file name stays as it is.
        return std::unexpected(FileError{
            QStringLiteral("ファイル「%1」に保存できませんでした。\n"
                           "%2行目の文字「%3」(U+%4) はシフトJIS (コードページ932) で書けません。\n"
                           "ファイルには何も書き込んでいません。")
                .arg(NativePath(path), QString::number(encoded.unencodable->line),
                     QString::fromUcs4(&code, 1),
                     QString::number(static_cast<uint>(code), 16)
                         .toUpper()
                         .rightJustified(4, u'0'))});
    }
    std::vector<QByteArray>& pieces = encoded.pieces;
    pieces.emplace_back("\r\n");

    const QString target = SaveTarget(path);
    const QByteArray targetName = QFile::encodeName(target);
    struct stat status {};
    const bool existed = ::stat(targetName.constData(), &status) == 0;
    if (!existed && errno != ENOENT)
        return std::unexpected(WriteError(path, WriteReason(errno, target), false));
    if (existed) {
        if (S_ISDIR(status.st_mode))
            return std::unexpected(
                WriteError(path, QStringLiteral("同じ名前のフォルダーがあります。"), false));
        if (const QString notAFile = NotAFile(status.st_mode); !notAFile.isEmpty())
            return std::unexpected(WriteError(path, notAFile, false));
        // Root may write anything, but a file that nobody may write is protected against
        // mistakes, root's too.
        const QString noRight = QStringLiteral("ファイルに書き込む権限がありません。");
        if ((status.st_mode & 0222) == 0)
            return std::unexpected(WriteError(path, noRight, true));
        if (::access(targetName.constData(), W_OK) != 0) {
            const int error = errno;
            // A write-protected medium is no matter of the file's rights.
            return std::unexpected(WriteError(
                path, error == EACCES || error == EPERM ? noRight : WriteReason(error, target),
                true));
        }
    }

    if (!existed || status.st_nlink == 1) {
        const Outcome outcome = ReplaceWhole(target, existed ? &status : nullptr, pieces);
        if (outcome.replaced == Replaced::Done)
            return {};
        if (outcome.replaced == Replaced::Failed)
            return std::unexpected(WriteError(path, WriteReason(outcome.error, target), existed));
        if (!existed && outcome.error != 0 && outcome.error != ENAMETOOLONG)
            return std::unexpected(WriteError(path, WriteReason(outcome.error, target), false));
        if (!existed)
            return WriteNewFile(path, target, pieces);
    }
    return WriteInPlace(path, target, pieces);
}

} // namespace shared
