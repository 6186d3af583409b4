#include "shared/TextFiles.h"
#include "shared/CoordinateText.h"

#include "TestFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace shared;
using namespace shared::tests;

class TextFilesTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void load_data();
    void load();
    void loadInPieces_data();
    void loadInPieces();
    void save_data();
    void save();
    void roundTrip_data();
    void roundTrip();

    void loadFailure_data();
    void loadFailure();
    void saveFailure_data();
    void saveFailure();
    void unencodableCharacterWritesNothing_data();
    void unencodableCharacterWritesNothing();
    void unencodableCharacterBeyondTheFirstPiece_data();
    void unencodableCharacterBeyondTheFirstPiece();
    void fullFilesystemKeepsTheOldFile();
    void inPlaceWithoutRoomKeepsTheOldFile();
    void failedFlush_data();
    void failedFlush();

    void permissionsAreKept_data();
    void permissionsAreKept();
    void symbolicLinkKeepsPointingAtTheFile_data();
    void symbolicLinkKeepsPointingAtTheFile();
    void identityIsKept_data();
    void identityIsKept();
    void linkThroughALinkedFolder_data();
    void linkThroughALinkedFolder();
    void readOnlyMediumIsNamed();
    void longNameSavedTwice();
    void writableFileInReadOnlyFolder();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TextFilesTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TextFilesTest::load_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty file") << QByteArray() << QString();
    QTest::newRow("last line without a line end")
        << QByteArray("X1.Y1.\r\nX2.Y2.") << u"X1.Y1.\r\nX2.Y2.\r\n"_qs;
    QTest::newRow("CR LF line ends") << QByteArray("X1.\r\nX2.\r\n") << u"X1.\r\nX2.\r\n"_qs;
    QTest::newRow("CR line ends") << QByteArray("X1.\rX2.\r") << u"X1.\r\nX2.\r\n"_qs;
    QTest::newRow("LF line ends make one line") << QByteArray("X1.\nX2.\n") << u"X1.\nX2.\n\r\n"_qs;
    QTest::newRow("empty lines stay")
        << QByteArray("X1.\r\n\r\n\rX2.") << u"X1.\r\n\r\n\r\nX2.\r\n"_qs;
    QTest::newRow("two line ends at the end") << QByteArray("X1.\r\n\r\n") << u"X1.\r\n\r\n"_qs;
    QTest::newRow("mixed line ends")
        << QByteArray("A\r\nB\rC\nD\n\rE") << u"A\r\nB\r\nC\nD\n\r\nE\r\n"_qs;
    QTest::newRow("CR then CR LF") << QByteArray("\r\r\n") << u"\r\n\r\n"_qs;
    QTest::newRow("only LF") << QByteArray("\n") << u"\n\r\n"_qs;
    QTest::newRow("lower case stays") << QByteArray("x50.y-30.") << u"x50.y-30.\r\n"_qs;
    QTest::newRow("blanks and tabs stay") << QByteArray(" X1. \tY2.  ") << u" X1. \tY2.  \r\n"_qs;
    QTest::newRow("code page 932") << QByteArray("\x81\x7C\x81\x60\x81\x5F\r\n\x8C\x8A\xB1")
                                   << u"\uFF0D\uFF5E\uFF3C\r\n穴\uFF71\r\n"_qs;
    QTest::newRow("NUL bytes") << QByteArray("A\0B", 3) << QString::fromUtf16(u"A\0B\r\n", 5);
    QTest::newRow("invalid bytes become U+FFFD")
        << QByteArray("X\x80Y\xFF\r\nZ") << u"X\uFFFDY\uFFFD\r\nZ\r\n"_qs;
    QTest::newRow("lead byte at the very end") << QByteArray("X1.\x82") << u"X1.\uFFFD\r\n"_qs;
    QTest::newRow("lead byte before the line end")
        << QByteArray("X1.\x82\r\nX2.") << u"X1.\uFFFD\r\nX2.\r\n"_qs;
    QTest::newRow("UTF-8 with byte-order mark")
        << QByteArray("\xEF\xBB\xBFX1.\r\n\xE7\xA9\xB4\n") << u"X1.\r\n穴\n\r\n"_qs;
    QTest::newRow("byte-order mark alone") << QByteArray("\xEF\xBB\xBF") << QString();
    QTest::newRow("a second byte-order mark is text")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFX1.") << u"\uFEFFX1.\r\n"_qs;
    QTest::newRow("UTF-8 cut off at the end")
        << QByteArray("\xEF\xBB\xBFX\xE7\xA9") << u"X\uFFFD\uFFFD\r\n"_qs;
    QTest::newRow("UTF-8 without a mark is code page 932")
        << QByteArray("\xE7\xA9\xB4") << u"\u9068\uFF74\r\n"_qs;
}

void TextFilesTest::load()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    WriteBytes(path("list.txt"), bytes);
    const auto loaded = ReadCoordinateFile(path("list.txt"));
    QVERIFY2(loaded.has_value(), ErrorOf(loaded).constData());
    QCOMPARE(*loaded, text);
}

void TextFilesTest::loadInPieces_data()
{
    load_data();
}

// The file is read a megabyte at a time; wherever a piece ends, the box gets the same bytes.
void TextFilesTest::loadInPieces()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    for (const qsizetype pieceBytes : {1, 2, 3, 5}) {
        QByteArray pieced;
        CoordinateTextDecoder decoder([&pieced](std::string_view utf8) {
            pieced.append(utf8.data(), static_cast<qsizetype>(utf8.size()));
        });
        for (qsizetype from = 0; from < bytes.size(); from += pieceBytes)
            decoder.add(
                QByteArrayView(bytes).sliced(from, std::min(pieceBytes, bytes.size() - from)));
        decoder.finish();
        QCOMPARE(pieced, text.toUtf8());
    }
}

void TextFilesTest::save_data()
{
    QTest::addColumn<QByteArray>("existing"); // null: no file yet
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty box") << QByteArray() << QString() << QByteArray("\r\n");
    QTest::newRow("text ending in CR LF")
        << QByteArray() << u"G80\r\n"_qs << QByteArray("G80\r\n\r\n");
    QTest::newRow("text ending in M30")
        << QByteArray() << u"O1\r\nM30"_qs << QByteArray("O1\r\nM30\r\n");
    QTest::newRow("lone LF and lone CR stay")
        << QByteArray() << u"A\nB\rC"_qs << QByteArray("A\nB\rC\r\n");
    QTest::newRow("code page 932")
        << QByteArray() << u"(穴\uFF0D\uFF71)"_qs << QByteArray("(\x8C\x8A\x81\x7C\xB1)\r\n");
    QTest::newRow("NUL") << QByteArray() << QString::fromUtf16(u"A\0B", 3)
                         << QByteArray("A\0B\r\n", 5);
    QTest::newRow("over a longer file")
        << QByteArray(1000, 'Z') << u"M30"_qs << QByteArray("M30\r\n");
    QTest::newRow("over an empty file") << QByteArray("") << u"M30"_qs << QByteArray("M30\r\n");
    // Encoded in pieces of about a megabyte that end at a line end.
    QTest::newRow("several megabytes")
        << QByteArray() << u"穴X1.\r\nY\rZ\n"_qs.repeated(300'000)
        << QByteArray("\x8C\x8AX1.\r\nY\rZ\n").repeated(300'000) + "\r\n";
}

void TextFilesTest::save()
{
    QFETCH(QByteArray, existing);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    if (!existing.isNull())
        WriteBytes(path("prog.nc"), existing);
    const auto saved = WriteProgramFile(path("prog.nc"), text);
    QVERIFY2(saved.has_value(), ErrorOf(saved).constData());
    QCOMPARE(ReadBytes(path("prog.nc")), bytes);
    QCOMPARE(Entries(m_dir->path()), QStringList{u"prog.nc"_qs});
}

void TextFilesTest::roundTrip_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("without a final line end") << u"G90\r\nX1.Y1.\r\nM30"_qs;
    QTest::newRow("with a final line end") << u"G90\r\nX1.Y1.\r\n"_qs;
    QTest::newRow("empty") << QString();
    QTest::newRow("lone LF") << u"X1.\nX2."_qs;
    QTest::newRow("Japanese") << u"(穴加工\uFF0D\uFF5E)\r\nG81"_qs;
}

// Loading a saved text gives the text and one CR LF more.
void TextFilesTest::roundTrip()
{
    QFETCH(QString, text);
    QVERIFY(WriteProgramFile(path("prog.txt"), text).has_value());
    const auto loaded = ReadCoordinateFile(path("prog.txt"));
    QVERIFY(loaded.has_value());
    QCOMPARE(*loaded, text + u"\r\n"_qs);
}

enum class Blocker {
    Missing,
    Folder,
    NoPermission,
    ReadFails,
    Fifo,
    FifoWithWriter,
    DeviceZero,
    TooLarge,
    ReadFailsMidway,
    EndsEarly
};

namespace {

// The first read of a file succeeds, the second fails with EIO or finds the end.
int g_reads = 0;

ssize_t ReadFailingSecond(int fd, void* buffer, size_t size)
{
    if (++g_reads == 1)
        return ::read(fd, buffer, size);
    errno = EIO;
    return -1;
}

ssize_t ReadEndingSecond(int fd, void* buffer, size_t size)
{
    return ++g_reads == 1 ? ::read(fd, buffer, size) : 0;
}

// A descriptor closed with the scope.
struct OpenFile {
    int fd = -1;
    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

void TextFilesTest::loadFailure_data()
{
    QTest::addColumn<Blocker>("blocker");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing file") << Blocker::Missing << u"ファイルが見つかりません。"_qs;
    QTest::newRow("folder") << Blocker::Folder << u"ファイルではなくフォルダーです。"_qs;
    QTest::newRow("no permission")
        << Blocker::NoPermission << u"ファイルを読む権限がありません。"_qs;
    QTest::newRow("read fails") << Blocker::ReadFails << u"読み込みの途中でエラーが起きました。"_qs;
    QTest::newRow("FIFO without a writer")
        << Blocker::Fifo << u"ファイルではなく名前付きパイプ (FIFO) です。"_qs;
    QTest::newRow("FIFO with a writer")
        << Blocker::FifoWithWriter << u"ファイルではなく名前付きパイプ (FIFO) です。"_qs;
    QTest::newRow("/dev/zero") << Blocker::DeviceZero << u"ファイルではなくデバイスです。"_qs;
    QTest::newRow("over the limit")
        << Blocker::TooLarge
        << u"ファイルが大きすぎます。大きさは 134217729 バイトで、読み込めるのは 134217728 バイトまでです。"_qs;
    QTest::newRow("read error midway")
        << Blocker::ReadFailsMidway << u"読み込みの途中でエラーが起きました。"_qs;
    QTest::newRow("end before the size")
        << Blocker::EndsEarly
        << u"読み込みの途中でファイルが終わりました。3145728 バイトのうち 1048576 バイトしか読めませんでした。"_qs;
}

void TextFilesTest::loadFailure()
{
    QFETCH(Blocker, blocker);
    QFETCH(QString, reason);
    // A % in the name stays as it is in the message.
    QString file = path("list%2-%3.txt");
    const QByteArray name = QFile::encodeName(file);
    OpenFile writer;
    std::optional<InjectedFileSystemCalls> injected;
    g_reads = 0;
    switch (blocker) {
    case Blocker::Missing:
        break;
    case Blocker::Folder:
        QVERIFY(QDir().mkdir(file));
        break;
    case Blocker::NoPermission:
        WriteBytes(file, "X1.");
        QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
        QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::Permissions(0x7777)));
        break;
    case Blocker::ReadFails:
        // Opens, but reading at offset 0 fails with an I/O error.
        file = QStringLiteral("/proc/self/mem");
        break;
    case Blocker::Fifo:
        QCOMPARE(::mkfifo(name.constData(), 0644), 0);
        break;
    case Blocker::FifoWithWriter:
        QCOMPARE(::mkfifo(name.constData(), 0644), 0);
        writer.fd = ::open(name.constData(), O_RDWR | O_NONBLOCK);
        QVERIFY(writer.fd >= 0);
        QCOMPARE(::write(writer.fd, "X1.Y1.\r\n", 8), ssize_t(8));
        break;
    case Blocker::DeviceZero:
        file = QStringLiteral("/dev/zero");
        break;
    case Blocker::TooLarge: {
        QFile sparse(file);
        QVERIFY(sparse.open(QIODevice::WriteOnly));
        QVERIFY(sparse.resize(kMaxCoordinateFileBytes + 1));
        break;
    }
    case Blocker::ReadFailsMidway:
        WriteBytes(file, QByteArray("X123.456Y-78.9\r\n").repeated(200'000));
        injected.emplace(FileSystemCalls{ReadFailingSecond, ::fdatasync});
        break;
    case Blocker::EndsEarly:
        WriteBytes(file, QByteArray(3 << 20, 'X'));
        injected.emplace(FileSystemCalls{ReadEndingSecond, ::fdatasync});
        break;
    }
    std::optional<AsUnprivilegedUser> user;
    if (blocker == Blocker::NoPermission && !user.emplace().active())
        QSKIP("running as root, and root could not act as an unprivileged user");
    qsizetype given = 0;
    const auto loaded = ReadCoordinateFile(
        file, [&given](std::string_view utf8) { given += qsizetype(utf8.size()); });
    QVERIFY(!loaded.has_value());
    const QString& message = loaded.error().message;
    QVERIFY2(message.startsWith(u"ファイル「%1」を読み込めませんでした。"_qs.arg(file)),
             qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    // Refused at once, before a byte was read.
    if (blocker != Blocker::ReadFailsMidway && blocker != Blocker::EndsEarly)
        QCOMPARE(given, 0);
    QVERIFY(!ReadCoordinateFile(file).has_value());
}

enum class WriteBlocker {
    MissingFolder,
    Folder,
    ReadOnlyFile,
    ReadOnlyFileAsRoot,
    ReadOnlyFolder,
    LinkIntoReadOnlyFolder,
    Fifo,
    DeviceNode
};

void TextFilesTest::saveFailure_data()
{
    QTest::addColumn<WriteBlocker>("blocker");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing folder")
        << WriteBlocker::MissingFolder << u"保存先のフォルダーがありません。"_qs;
    QTest::newRow("folder of that name")
        << WriteBlocker::Folder << u"同じ名前のフォルダーがあります。"_qs;
    QTest::newRow("read-only file")
        << WriteBlocker::ReadOnlyFile << u"ファイルに書き込む権限がありません。"_qs;
    QTest::newRow("0444 file, saved by whoever runs the test, root too")
        << WriteBlocker::ReadOnlyFileAsRoot << u"ファイルに書き込む権限がありません。"_qs;
    QTest::newRow("new file in a read-only folder")
        << WriteBlocker::ReadOnlyFolder << u"保存先のフォルダーに書き込む権限がありません。"_qs;
    QTest::newRow("link into a read-only folder")
        << WriteBlocker::LinkIntoReadOnlyFolder
        << u"保存先のフォルダーに書き込む権限がありません。"_qs;
    QTest::newRow("FIFO") << WriteBlocker::Fifo
                          << u"ファイルではなく名前付きパイプ (FIFO) です。"_qs;
    QTest::newRow("device node") << WriteBlocker::DeviceNode
                                 << u"ファイルではなくデバイスです。"_qs;
}

void TextFilesTest::saveFailure()
{
    QFETCH(WriteBlocker, blocker);
    QFETCH(QString, reason);
    const QByteArray old("OLD\r\n");
    // A % in the name stays as it is in the message.
    QString file = path("prog%2-%3.txt");
    QString folder = m_dir->path();
    QString refusingFolder; // named in the message
    bool asUser = false;
    switch (blocker) {
    case WriteBlocker::MissingFolder:
        folder = path("missing");
        file = path("missing/prog%2-%3.txt");
        break;
    case WriteBlocker::Folder:
        QVERIFY(QDir().mkdir(file));
        break;
    case WriteBlocker::ReadOnlyFile:
        WriteBytes(file, old);
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadOther));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
        asUser = true;
        break;
    case WriteBlocker::ReadOnlyFileAsRoot:
        WriteBytes(file, old);
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0444), 0);
        break;
    case WriteBlocker::ReadOnlyFolder:
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x5555)));
        refusingFolder = folder;
        asUser = true;
        break;
    case WriteBlocker::LinkIntoReadOnlyFolder:
        refusingFolder = path("locked%1");
        QVERIFY(QDir().mkdir(refusingFolder));
        QVERIFY(QFile::link(refusingFolder + u"/prog.txt"_qs, file));
        QVERIFY(QFile::setPermissions(refusingFolder, QFileDevice::Permissions(0x5555)));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
        asUser = true;
        break;
    case WriteBlocker::Fifo:
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0666), 0);
        break;
    case WriteBlocker::DeviceNode:
        // The node of /dev/null, made in the test's folder.
        if (::mknod(QFile::encodeName(file).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP(qPrintable(u"cannot make a device node (needs root): "_qs +
                             QString::fromLocal8Bit(std::strerror(errno))));
        break;
    }
    struct stat before {};
    const bool existed = ::lstat(QFile::encodeName(file).constData(), &before) == 0;
    const QByteArray bytesBefore =
        existed && S_ISREG(before.st_mode) ? ReadBytes(file) : QByteArray();
    const QStringList entriesBefore = Entries(folder);
    {
        std::optional<AsUnprivilegedUser> user;
        if (asUser && !user.emplace().active())
            QSKIP("running as root, and root could not act as an unprivileged user");
        const auto saved = WriteProgramFile(file, u"G90\r\nM30"_qs);
        QVERIFY(!saved.has_value());
        const QString& message = saved.error().message;
        QVERIFY2(message.startsWith(u"ファイル「%1」に保存できませんでした。"_qs.arg(file)),
                 qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        if (!refusingFolder.isEmpty())
            QVERIFY2(message.contains(u"「%1」"_qs.arg(refusingFolder)), qPrintable(message));
    }
    QCOMPARE(Entries(folder), entriesBefore);
    if (!refusingFolder.isEmpty())
        QVERIFY(Entries(refusingFolder).isEmpty());
    struct stat after {};
    QCOMPARE(::lstat(QFile::encodeName(file).constData(), &after) == 0, existed);
    if (existed) {
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_rdev, before.st_rdev);
        if (S_ISREG(before.st_mode))
            QCOMPARE(ReadBytes(file), bytesBefore);
    }
}

void TextFilesTest::unencodableCharacterWritesNothing_data()
{
    QTest::addColumn<QByteArray>("existing");

    QTest::newRow("new file") << QByteArray();
    QTest::newRow("existing file") << QByteArray("OLD\r\n");
}

void TextFilesTest::unencodableCharacterWritesNothing()
{
    QFETCH(QByteArray, existing);
    const QString file = path("prog%2-%3.txt");
    if (!existing.isNull())
        WriteBytes(file, existing);
    const auto saved = WriteProgramFile(file, u"G90\r\nX1.€Y1.é\r\nM30"_qs);
    QVERIFY(!saved.has_value());
    QCOMPARE(saved.error().message,
             u"ファイル「%1」に保存できませんでした。\n"
             "2行目の文字「€」(U+20AC) はシフトJIS (コードページ932) で書けません。\n"
             "ファイルには何も書き込んでいません。"_qs.arg(file));
    if (existing.isNull())
        QVERIFY(Entries(m_dir->path()).isEmpty());
    else
        QCOMPARE(ReadBytes(file), existing);
}

void TextFilesTest::unencodableCharacterBeyondTheFirstPiece_data()
{
    QTest::addColumn<QByteArray>("existing"); // null: no file yet

    QTest::newRow("new file") << QByteArray();
    QTest::newRow("existing file") << QByteArray("OLD\r\n");
}

// Saving encodes a megabyte at a time; the line number counts the lines of the pieces before,
// whichever line end they have, and no piece is written.
void TextFilesTest::unencodableCharacterBeyondTheFirstPiece()
{
    QFETCH(QByteArray, existing);
    const QString file = path("prog%2-%3.txt");
    if (!existing.isNull())
        WriteBytes(file, existing);
    const QString text = u"X1.\n"_qs.repeated(1000) + u"Y2.\r"_qs.repeated(1000) +
                         u"X123.456Y-78.9\r\n"_qs.repeated(200'000) + u"X1.€\r\nM30"_qs;
    const auto saved = WriteProgramFile(file, text);
    QVERIFY(!saved.has_value());
    QCOMPARE(saved.error().message,
             u"ファイル「%1」に保存できませんでした。\n"
             "202001行目の文字「€」(U+20AC) はシフトJIS (コードページ932) で書けません。\n"
             "ファイルには何も書き込んでいません。"_qs.arg(file));
    if (existing.isNull())
        QVERIFY(Entries(m_dir->path()).isEmpty());
    else
        QCOMPARE(ReadBytes(file), existing);
}

void TextFilesTest::fullFilesystemKeepsTheOldFile()
{
    const SmallDisk disk(m_dir->path());
    if (!disk.error().isEmpty())
        QSKIP(qPrintable(u"no small disk to save onto: "_qs + disk.error()));
    const QString file = disk.file();
    const QString text = u"X123.456Y-78.9\r\n"_qs.repeated(8000); // 128 kB

    const auto saved = WriteProgramFile(file, text);
    QVERIFY(!saved.has_value());
    QVERIFY2(saved.error().message.contains(u"ディスクの空き容量が足りない"),
             ErrorOf(saved).constData());
    QVERIFY2(saved.error().message.contains(u"元のファイルは変更されていません。"),
             ErrorOf(saved).constData());
    QCOMPARE(ReadBytes(file), SmallDisk::oldText());
    QCOMPARE(Entries(disk.folder()), QStringList{u"prog.txt"_qs});
}

// A file of two links is written in place, and only when its new text fits beside the old.
void TextFilesTest::inPlaceWithoutRoomKeepsTheOldFile()
{
    const SmallDisk disk(m_dir->path());
    if (!disk.error().isEmpty())
        QSKIP(qPrintable(u"no small disk to save onto: "_qs + disk.error()));
    const QString file = disk.file();
    QCOMPARE(::link(QFile::encodeName(file).constData(),
                    QFile::encodeName(disk.folder() + u"/second.txt"_qs).constData()),
             0);

    const auto saved = WriteProgramFile(file, u"X123.456Y-78.9\r\n"_qs.repeated(8000));

    QVERIFY(!saved.has_value());
    QVERIFY2(saved.error().message.contains(
                 u"ディスクの空き容量が足りません。書き込むのは 128002 バイトで"),
             ErrorOf(saved).constData());
    QVERIFY2(saved.error().message.endsWith(u"\n元のファイルは変更されていません。"),
             ErrorOf(saved).constData());
    QCOMPARE(ReadBytes(file), SmallDisk::oldText());
    QCOMPARE(Entries(disk.folder()), (QStringList{u"prog.txt"_qs, u"second.txt"_qs}));
}

namespace {

int g_syncError = 0;

int FailingSync(int /*fd*/)
{
    errno = g_syncError;
    return -1;
}

} // namespace

void TextFilesTest::failedFlush_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("inPlace"); // a file of two links is written in place
    QTest::addColumn<QString>("reason");

    QTest::newRow("EIO, replaced whole")
        << EIO << false << u"ディスクへの書き込みに失敗しました。"_qs;
    QTest::newRow("ENOSPC, replaced whole")
        << ENOSPC << false << u"ディスクの空き容量が足りない"_qs;
    QTest::newRow("EDQUOT, replaced whole")
        << EDQUOT << false << u"ディスクの空き容量が足りない"_qs;
    QTest::newRow("EIO, written in place")
        << EIO << true << u"ディスクへの書き込みに失敗しました。"_qs;
}

// The flush to disk fails as on a network share or a USB stick: a file replaced whole stays as
// it was; one written in place may be incomplete, and the message says so.
void TextFilesTest::failedFlush()
{
    QFETCH(int, error);
    QFETCH(bool, inPlace);
    QFETCH(QString, reason);
    const QString file = path("prog.txt");
    WriteBytes(file, "OLD\r\n");
    if (inPlace)
        QCOMPARE(::link(QFile::encodeName(file).constData(),
                        QFile::encodeName(path("second.txt")).constData()),
                 0);
    const QStringList entries = Entries(m_dir->path());
    g_syncError = error;
    std::optional<InjectedFileSystemCalls> injected(std::in_place,
                                                    FileSystemCalls{::read, FailingSync});

    const auto saved = WriteProgramFile(file, u"M30"_qs);
    injected.reset();

    QVERIFY(!saved.has_value());
    const QString& message = saved.error().message;
    QVERIFY2(message.contains(reason), qPrintable(message));
    QVERIFY2(message.contains(u"「%1」"_qs.arg(file)), qPrintable(message));
    if (inPlace) {
        QVERIFY2(message.contains(u"ファイルは不完全なおそれがあります。"_qs), qPrintable(message));
        QVERIFY2(message.contains(u"ボックスの内容はそのまま残っている"_qs), qPrintable(message));
    } else {
        QVERIFY2(message.endsWith(u"\n元のファイルは変更されていません。"_qs), qPrintable(message));
        QCOMPARE(ReadBytes(file), QByteArray("OLD\r\n"));
    }
    QCOMPARE(Entries(m_dir->path()), entries);
}

void TextFilesTest::permissionsAreKept_data()
{
    QTest::addColumn<int>("mode"); // as chmod takes it

    QTest::newRow("0640") << 0640;
    QTest::newRow("0600") << 0600;
    QTest::newRow("0755") << 0755;
}

void TextFilesTest::permissionsAreKept()
{
    QFETCH(int, mode);
    const QString file = path("prog.txt");
    WriteBytes(file, "OLD\r\n");
    const QByteArray name = QFile::encodeName(file);
    QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);
    const QFileDevice::Permissions before = QFile::permissions(file);
    QVERIFY(WriteProgramFile(file, u"M30"_qs).has_value());
    QCOMPARE(QFile::permissions(file), before);
    QCOMPARE(ReadBytes(file), QByteArray("M30\r\n"));
}

void TextFilesTest::symbolicLinkKeepsPointingAtTheFile_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<bool>("throughSecondLink");

    QTest::newRow("link to a file") << true << false;
    QTest::newRow("link to a link to a file") << true << true;
    QTest::newRow("link to a file not yet there") << false << false;
}

void TextFilesTest::symbolicLinkKeepsPointingAtTheFile()
{
    QFETCH(bool, targetExists);
    QFETCH(bool, throughSecondLink);
    QVERIFY(QDir().mkdir(path("real")));
    const QString target = path("real/prog.nc");
    if (targetExists)
        WriteBytes(target, "OLD\r\n");
    QString link = path("prog.nc");
    QVERIFY(QFile::link(target, link));
    if (throughSecondLink) {
        QVERIFY(QFile::link(link, path("second.nc")));
        link = path("second.nc");
    }
    const QString linkTarget = QFileInfo(link).symLinkTarget();

    QVERIFY(WriteProgramFile(link, u"M30"_qs).has_value());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), linkTarget);
    QCOMPARE(ReadBytes(target), QByteArray("M30\r\n"));
    QCOMPARE(Entries(path("real")), QStringList{u"prog.nc"_qs});
}

enum class Identity { HardLink, OtherOwnerSavedByRoot, GroupMemberSaves, SetGroupIdFolder };

void TextFilesTest::identityIsKept_data()
{
    QTest::addColumn<Identity>("identity");

    QTest::newRow("second hard link") << Identity::HardLink;
    QTest::newRow("owned by nobody:nogroup, saved by root") << Identity::OtherOwnerSavedByRoot;
    QTest::newRow("owned by root, saved by another user of its group")
        << Identity::GroupMemberSaves;
    // A new file there gets the folder's group, not the saver's.
    QTest::newRow("in a set-group-ID folder of another group") << Identity::SetGroupIdFolder;
}

// The saved file keeps its owner, group and mode, and its other hard links show the new text.
void TextFilesTest::identityIsKept()
{
    QFETCH(Identity, identity);
    const QString file = path("prog.txt");
    const QByteArray name = QFile::encodeName(file);
    WriteBytes(file, "OLD\r\n");
    std::optional<AsUnprivilegedUser> user;
    switch (identity) {
    case Identity::HardLink:
        QCOMPARE(::link(name.constData(), QFile::encodeName(path("second.txt")).constData()), 0);
        break;
    case Identity::OtherOwnerSavedByRoot:
        if (::geteuid() != 0)
            QSKIP("a file of another owner needs root to be made");
        QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
        QCOMPARE(::chmod(name.constData(), 0664), 0);
        break;
    case Identity::GroupMemberSaves:
        if (::geteuid() != 0)
            QSKIP("a second user needs root");
        // Root's group stays the group of the process as nobody.
        QCOMPARE(::chown(name.constData(), 0, ::getegid()), 0);
        QCOMPARE(::chmod(name.constData(), 0664), 0);
        QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::Permissions(0x7777)));
        if (!user.emplace().active())
            QSKIP("root could not act as an unprivileged user");
        break;
    case Identity::SetGroupIdFolder: {
        if (::geteuid() != 0)
            QSKIP("a folder of another group needs root to be made");
        const QByteArray folder = QFile::encodeName(m_dir->path());
        QCOMPARE(::chown(folder.constData(), 0, 65534), 0);
        QCOMPARE(::chmod(folder.constData(), 02775), 0);
        QCOMPARE(::chown(name.constData(), 0, 0), 0);
        break;
    }
    }
    struct stat before {};
    QCOMPARE(::stat(name.constData(), &before), 0);

    const auto saved = WriteProgramFile(file, u"M30"_qs);
    user.reset();

    QVERIFY2(saved.has_value(), ErrorOf(saved).constData());
    QCOMPARE(ReadBytes(file), QByteArray("M30\r\n"));
    struct stat after {};
    QCOMPARE(::stat(name.constData(), &after), 0);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_nlink, before.st_nlink);
    if (identity == Identity::HardLink)
        QCOMPARE(ReadBytes(path("second.txt")), QByteArray("M30\r\n"));
}

// A relative link's ".." starts from the folder that the link really lies in, here reached
// through a linked folder: the file it names is written, not the one beside the path's folder.
void TextFilesTest::linkThroughALinkedFolder_data()
{
    QTest::addColumn<bool>("targetExists");

    QTest::newRow("to a file") << true;
    QTest::newRow("to a file not yet there") << false;
}

void TextFilesTest::linkThroughALinkedFolder()
{
    QFETCH(bool, targetExists);
    QVERIFY(QDir().mkpath(path("real/sub")));
    QVERIFY(QDir().mkdir(path("work")));
    QVERIFY(QFile::link(path("real/sub"), path("work/sub")));
    QCOMPARE(::symlink("../prog.txt", QFile::encodeName(path("real/sub/link.txt")).constData()), 0);
    if (targetExists)
        WriteBytes(path("real/prog.txt"), "OLD\r\n");
    WriteBytes(path("work/prog.txt"), "UNRELATED\r\n");

    const auto saved = WriteProgramFile(path("work/sub/link.txt"), u"M30"_qs);

    QVERIFY2(saved.has_value(), ErrorOf(saved).constData());
    QCOMPARE(ReadBytes(path("real/prog.txt")), QByteArray("M30\r\n"));
    QCOMPARE(ReadBytes(path("work/prog.txt")), QByteArray("UNRELATED\r\n"));
    QVERIFY(QFileInfo(path("real/sub/link.txt")).isSymLink());
    QCOMPARE(Entries(path("real")), QStringList({u"prog.txt"_qs, u"sub"_qs}));
}

// A write-protected medium is named as such, not as the file's rights.
void TextFilesTest::readOnlyMediumIsNamed()
{
    SmallDisk disk(m_dir->path());
    if (!disk.error().isEmpty())
        QSKIP(qPrintable(u"no small disk to protect: "_qs + disk.error()));
    const QString file = disk.file();
    if (const QString error = disk.makeReadOnly(); !error.isEmpty())
        QSKIP(qPrintable(error));

    const auto saved = WriteProgramFile(file, u"M30"_qs);

    QVERIFY(!saved.has_value());
    QVERIFY2(saved.error().message.contains(u"保存先は読み取り専用です。"),
             ErrorOf(saved).constData());
    QCOMPARE(ReadBytes(file), SmallDisk::oldText());
}

// 82 kanji and ".txt" are 250 bytes: no temporary name fits beside it, so the file is written
// directly the first time and in place the second.
void TextFilesTest::longNameSavedTwice()
{
    const QString name = u"穴"_qs.repeated(82) + u".txt"_qs;
    QCOMPARE(QFile::encodeName(name).size(), 250);
    const QString file = path(name);
    for (const QString& text : {u"G90\r\nM30"_qs, u"M30"_qs}) {
        const auto saved = WriteProgramFile(file, text);
        QVERIFY2(saved.has_value(), ErrorOf(saved).constData());
        QCOMPARE(ReadBytes(file), text.toLatin1() + "\r\n");
        QCOMPARE(Entries(m_dir->path()), QStringList{name});
    }
}

// The folder forbids creating a file, the file itself may be written: it is written in place.
void TextFilesTest::writableFileInReadOnlyFolder()
{
    const QString file = path("prog.txt");
    WriteBytes(file, QByteArray("OLD\r\n").repeated(100));
    QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions(0x6666)));
    QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::Permissions(0x5555)));
    std::optional<AsUnprivilegedUser> user;
    if (!user.emplace().active())
        QSKIP("running as root, and root could not act as an unprivileged user");

    const auto saved = WriteProgramFile(file, u"M30"_qs);

    QVERIFY2(saved.has_value(), ErrorOf(saved).constData());
    QCOMPARE(ReadBytes(file), QByteArray("M30\r\n"));
    QCOMPARE(Entries(m_dir->path()), QStringList{u"prog.txt"_qs});
}

QTEST_GUILESS_MAIN(TextFilesTest)
#include "TextFilesTest.moc"
