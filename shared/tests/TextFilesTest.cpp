// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/TextFiles.h"
#include "shared/CoordinateText.h"

#include "TestFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace shared;
using namespace shared::tests;

class TextFilesTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the files of another.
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
    void wholeFileBytes_data();
    void wholeFileBytes();
    void saveFailure_data();
    void saveFailure();
    void unencodableCharacterWritesNothing_data();
    void unencodableCharacterWritesNothing();
    void unencodableCharacterBeyondTheFirstPiece_data();
    void unencodableCharacterBeyondTheFirstPiece();
    void fullFilesystemKeepsTheOldFile();
    void inPlaceWithoutRoomKeepsTheOldFile();
    void failedWriteOrFlush_data();
    void failedWriteOrFlush();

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

    void aclAndAttributesAreKept_data();
    void aclAndAttributesAreKept();
    void newFileGetsWhatAPlainOpenGives_data();
    void newFileGetsWhatAPlainOpenGives();
    void refusedRenameWritesNothing();
    void fileThatAppearedMeanwhileIsSavedOverAsAnExistingOne();
    void readsWaitingForTheDisk();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }

    // Assigning a new folder in init() destroys the previous QTemporaryDir, which deletes its
    // folder with all that a test left there.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TextFilesTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// The rows fix the rule for line ends: CR LF and a lone CR both end a line and come out as CR LF,
// a lone LF is a character within the line, and a last line that is still open gets a CR LF. A
// file without text stays empty.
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
    // The lines here are "A", "B", "C\nD\n" and "E": the CR after the second LF ends the third
    // line, and "E" is closed at the end of the file.
    QTest::newRow("mixed line ends")
        << QByteArray("A\r\nB\rC\nD\n\rE") << u"A\r\nB\r\nC\nD\n\r\nE\r\n"_qs;
    // The first CR is a line end by itself and the CR LF is a second one, so two empty lines come
    // out, not one or three.
    QTest::newRow("CR then CR LF") << QByteArray("\r\r\n") << u"\r\n\r\n"_qs;
    QTest::newRow("only LF") << QByteArray("\n") << u"\n\r\n"_qs;
    QTest::newRow("lower case stays") << QByteArray("x50.y-30.") << u"x50.y-30.\r\n"_qs;
    QTest::newRow("blanks and tabs stay") << QByteArray(" X1. \tY2.  ") << u" X1. \tY2.  \r\n"_qs;
    // The second bytes 0x7C, 0x60 and 0x5F are ASCII characters when they stand alone, so each
    // pair has to be taken together. 0xB1 is a half-width character of a single byte.
    QTest::newRow("code page 932") << QByteArray("\x81\x7C\x81\x60\x81\x5F\r\n\x8C\x8A\xB1")
                                   << u"\uFF0D\uFF5E\uFF3C\r\n穴\uFF71\r\n"_qs;
    // Both lengths are given because a NUL would otherwise end the literal: 3 bytes in, and 5
    // UTF-16 units out with the added CR LF.
    QTest::newRow("NUL bytes") << QByteArray("A\0B", 3) << QString::fromUtf16(u"A\0B\r\n", 5);
    // Each invalid byte gives one U+FFFD and takes nothing with it: the "Y" after 0x80 and the CR
    // LF after 0xFF are kept.
    QTest::newRow("invalid bytes become U+FFFD")
        << QByteArray("X\x80Y\xFF\r\nZ") << u"X\uFFFDY\uFFFD\r\nZ\r\n"_qs;
    QTest::newRow("lead byte at the very end") << QByteArray("X1.\x82") << u"X1.\uFFFD\r\n"_qs;
    // The CR is not swallowed as the second byte of 0x82: the lead byte alone becomes U+FFFD and
    // the line still ends.
    QTest::newRow("lead byte before the line end")
        << QByteArray("X1.\x82\r\nX2.") << u"X1.\uFFFD\r\nX2.\r\n"_qs;
    // The mark selects UTF-8 for the rest of the file and does not appear in the text. The last
    // line ends in a lone LF, so it gets its CR LF as well.
    QTest::newRow("UTF-8 with byte-order mark")
        << QByteArray("\xEF\xBB\xBFX1.\r\n\xE7\xA9\xB4\n") << u"X1.\r\n穴\n\r\n"_qs;
    QTest::newRow("byte-order mark alone") << QByteArray("\xEF\xBB\xBF") << QString();
    // Only the mark at the very start is dropped; the same three bytes after it decode to U+FEFF,
    // which is kept.
    QTest::newRow("a second byte-order mark is text")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFX1.") << u"\uFEFFX1.\r\n"_qs;
    // The two bytes left of a three-byte character give one U+FFFD each.
    QTest::newRow("UTF-8 cut off at the end")
        << QByteArray("\xEF\xBB\xBFX\xE7\xA9") << u"X\uFFFD\uFFFD\r\n"_qs;
    // The bytes that are one kanji in UTF-8 read here as a pair, E7 A9, and the single byte B4.
    // Without a mark there is no guess at the encoding.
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

// The same rows as load(), so that a decoding in pieces is held to the same text as a whole file.
void TextFilesTest::loadInPieces_data()
{
    load_data();
}

// The file is read a megabyte at a time; wherever a piece ends, the box gets the same bytes.
void TextFilesTest::loadInPieces()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // One byte at a time parts every CR LF, every two-byte character and the byte-order mark; the
    // other sizes move the seams. "X1.\r\nX2." in twos is "X1", ".\r", "\nX", "2.", with a seam
    // between CR and LF.
    for (const qsizetype pieceBytes : {1, 2, 3, 5}) {
        QByteArray pieced;
        CoordinateTextDecoder decoder([&pieced](std::string_view utf8) {
            pieced.append(utf8.data(), static_cast<qsizetype>(utf8.size()));
        });
        // The last piece may be shorter than pieceBytes, and sliced() must not reach past the end.
        // An empty file adds nothing at all and goes straight to finish().
        for (qsizetype from = 0; from < bytes.size(); from += pieceBytes)
            decoder.add(
                QByteArrayView(bytes).sliced(from, std::min(pieceBytes, bytes.size() - from)));
        // A lead byte at the very end and the CR LF of an open last line can be settled only when
        // no more bytes are to come, so the comparison has to wait for this call.
        decoder.finish();
        QCOMPARE(pieced, text.toUtf8());
    }
}

// A save encodes the text as code page 932 and puts one CR LF after it, whatever the text ends in.
// Line ends within the text are written as they are, a lone CR included, which is where a save
// differs from a load.
void TextFilesTest::save_data()
{
    QTest::addColumn<QByteArray>("existing"); // null: no file yet
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty box") << QByteArray() << QString() << QByteArray("\r\n");
    // The box text already ends in CR LF and still gets another one, so the file ends in an empty
    // line.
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
    // 1000 old bytes against 5 new ones, so that a file not cut to its new length is noticed.
    QTest::newRow("over a longer file")
        << QByteArray(1000, 'Z') << u"M30"_qs << QByteArray("M30\r\n");
    // QByteArray("") is empty but not null, so save() makes an empty file first; QByteArray()
    // would mean that there is none.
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
    // A temporary file left behind by the save would show up as a second entry.
    QCOMPARE(Entries(m_dir->path()), QStringList{u"prog.nc"_qs});
}

void TextFilesTest::roundTrip_data()
{
    // No row has a lone CR: a save keeps it and a load makes CR LF of it, so the text would come
    // back changed by more than its end. The empty text is saved as CR LF and loads as just that.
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

// What stands in the way of a load. Most values are set up as real files by the switch in
// loadFailure(); ReadFailsMidway and EndsEarly need a read function put in place of the system's.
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

// Counts calls, not files: g_reads has to be 0 before a load, and a second load without a reset
// fails at its first read.
ssize_t ReadFailingSecond(int fd, void* buffer, size_t size)
{
    if (++g_reads == 1)
        return ::read(fd, buffer, size);
    errno = EIO;
    return -1;
}

// A return of 0 is how read() reports the end of a file, here before the size that the file had
// when it was opened.
ssize_t ReadEndingSecond(int fd, void* buffer, size_t size)
{
    return ++g_reads == 1 ? ::read(fd, buffer, size) : 0;
}

// A descriptor closed with the scope.
struct OpenFile {
    // -1 stands for no descriptor, so a case that opens nothing also closes nothing.
    int fd = -1;
    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

void TextFilesTest::wholeFileBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QString>("reason"); // empty: read whole

    // A binary drawing's start: CR LF, the end-of-file mark and NUL are bytes like any other.
    const QByteArray binary("AutoCAD Binary DXF\r\n\x1a\0\x00\xff\n\r", 26);
    QTest::newRow("every byte as it is") << binary << qint64(1000) << QString();
    QTest::newRow("over a read piece")
        << binary.repeated(50'000) << qint64(binary.size()) * 50'000 << QString();
    QTest::newRow("the limit itself") << binary << qint64(binary.size()) << QString();
    QTest::newRow("one byte over the limit")
        << binary << qint64(binary.size() - 1)
        << u"ファイルが大きすぎます（26 バイト）。読み込めるのは 25 バイトまでです。"_qs;
    QTest::newRow("empty") << QByteArray() << qint64(0) << QString();
}

void TextFilesTest::wholeFileBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, limit);
    QFETCH(QString, reason);
    const QString file = path("drawing.dxf");
    WriteBytes(file, bytes);
    const std::expected<std::string, FileError> read = ReadFileBytes(file, limit);
    if (reason.isEmpty()) {
        QVERIFY2(read, read ? "" : qUtf8Printable(read.error().message));
        QCOMPARE(QByteArray::fromStdString(*read), bytes);
    } else {
        QVERIFY(!read);
        QCOMPARE(read.error().message,
                 u"ファイル「%1」を読み込めませんでした。\n理由：%2"_qs.arg(file, reason));
    }
}

void TextFilesTest::loadFailure_data()
{
    QTest::addColumn<Blocker>("blocker");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("alone"); // the system's words would only say it again

    QTest::newRow("missing file") << Blocker::Missing << u"ファイルが見つかりません。"_qs << true;
    QTest::newRow("folder") << Blocker::Folder << u"ファイルではなくフォルダーです。"_qs << true;
    QTest::newRow("no permission")
        << Blocker::NoPermission << u"ファイルを読み込む権限がありません。"_qs << true;
    QTest::newRow("read fails") << Blocker::ReadFails
                                << u"読み込みの途中でエラーが発生しました。（詳細："_qs << false;
    QTest::newRow("FIFO without a writer")
        << Blocker::Fifo << u"ファイルではなく名前付きパイプ（FIFO）です。"_qs << false;
    QTest::newRow("FIFO with a writer")
        << Blocker::FifoWithWriter << u"ファイルではなく名前付きパイプ（FIFO）です。"_qs << false;
    QTest::newRow("/dev/zero") << Blocker::DeviceZero << u"ファイルではなくデバイスです。"_qs
                               << false;
    QTest::newRow("over the limit, by a byte")
        << Blocker::TooLarge
        << u"ファイルが大きすぎます（134,217,729 バイト）。読み込めるのは 134,217,728 バイトまでです。"_qs
        << false;
    QTest::newRow("read error midway")
        << Blocker::ReadFailsMidway << u"読み込みの途中でエラーが発生しました。"_qs << false;
    QTest::newRow("end before the size")
        << Blocker::EndsEarly
        << u"読み込みの途中でファイルが短くなりました（3 MBのうち1 MBまでしか読み込めません"
           "でした）。"_qs
        << false;
}

void TextFilesTest::loadFailure()
{
    QFETCH(Blocker, blocker);
    QFETCH(QString, reason);
    QFETCH(bool, alone);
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
    if (alone)
        QVERIFY2(message.endsWith(u"\n理由："_qs + reason), qPrintable(message));
    // Refused at once, before a byte was read.
    if (blocker != Blocker::ReadFailsMidway && blocker != Blocker::EndsEarly)
        QCOMPARE(given, 0);
    QVERIFY(!ReadCoordinateFile(file).has_value());
}

// What stands in the way of a save. The cases differ in whether the file, its folder or its kind
// is the reason, since the message has to name the right one.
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
                          << u"ファイルではなく名前付きパイプ（FIFO）です。"_qs;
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
    // The folder whose entries are compared before and after the save; for MissingFolder it is the
    // one that is not there.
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
        // The folder is opened to everyone, so a new file could be put in the old one's place. The
        // save must still be refused because of the file's own rights.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
        asUser = true;
        break;
    case WriteBlocker::ReadOnlyFileAsRoot:
        WriteBytes(file, old);
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0444), 0);
        break;
    case WriteBlocker::ReadOnlyFolder:
        // 0x5555 is read and execute for all four of Qt's groups of flags: the folder can be
        // listed and entered, but no file can be made in it.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x5555)));
        refusingFolder = folder;
        asUser = true;
        break;
    case WriteBlocker::LinkIntoReadOnlyFolder:
        // The name has a place mark of its own, which has to come through into the message
        // unchanged.
        refusingFolder = path("locked%1");
        QVERIFY(QDir().mkdir(refusingFolder));
        // The link points to a file that does not exist, so the save would have to make it in the
        // locked folder. The message must name that folder, not the one the link lies in, which is
        // open.
        QVERIFY(QFile::link(refusingFolder + u"/prog.txt"_qs, file));
        QVERIFY(QFile::setPermissions(refusingFolder, QFileDevice::Permissions(0x5555)));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
        asUser = true;
        break;
    case WriteBlocker::Fifo:
        // Everyone may write to the pipe, so only its kind can be the reason for the refusal.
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
    // lstat looks at a link itself and not at its target, so replacing the link would be noticed.
    // It fails for a file that is not there, and that must not change either.
    const bool existed = ::lstat(QFile::encodeName(file).constData(), &before) == 0;
    // Only a regular file is read; opening the pipe to compare its bytes would wait for a writer.
    const QByteArray bytesBefore =
        existed && S_ISREG(before.st_mode) ? ReadBytes(file) : QByteArray();
    const QStringList entriesBefore = Entries(folder);
    {
        // Lives in a block of its own, so that the checks after it run with the rights the test
        // started with.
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
    // Catches both a temporary file left behind and a missing folder that was created.
    QCOMPARE(Entries(folder), entriesBefore);
    if (!refusingFolder.isEmpty())
        QVERIFY(Entries(refusingFolder).isEmpty());
    struct stat after {};
    QCOMPARE(::lstat(QFile::encodeName(file).constData(), &after) == 0, existed);
    if (existed) {
        // The same inode number means that the file is still the same one and was not replaced by
        // a copy with equal bytes.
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
    QCOMPARE(saved.error().message, u"ファイル「%1」に保存できませんでした。\n"
                                    "2行目の文字「€」（U+20AC）はシフトJISで保存できません。"
                                    "削除するか置き換えてから保存してください。\n"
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
    QCOMPARE(saved.error().message, u"ファイル「%1」に保存できませんでした。\n"
                                    "202001行目の文字「€」（U+20AC）はシフトJISで保存できません。"
                                    "削除するか置き換えてから保存してください。\n"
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
    QVERIFY2(saved.error().message.contains(u"ディスクの空き容量") &&
                 saved.error().message.contains(u"不足しています"),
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
    // 125 KB, or the exact bytes where the room rounds to the same.
    QVERIFY2(saved.error().message.contains(
                 u"ディスクの空き容量が不足しています（書き込む大きさ 125 KB、空き ") ||
                 saved.error().message.contains(
                     u"ディスクの空き容量が不足しています（書き込む大きさ 128,002 バイト、空き "),
             ErrorOf(saved).constData());
    QVERIFY2(saved.error().message.endsWith(u"\n元のファイルは変更されていません。"),
             ErrorOf(saved).constData());
    QCOMPARE(ReadBytes(file), SmallDisk::oldText());
    QCOMPARE(Entries(disk.folder()), (QStringList{u"prog.txt"_qs, u"second.txt"_qs}));
}

namespace {

// The error that FailingSync reports; set by the test from its row before the save.
int g_syncError = 0;

// The writes before it go to the real file and succeed, so the failure comes to light only at the
// flush, after all bytes were accepted.
int FailingSync(int /*fd*/)
{
    errno = g_syncError;
    return -1;
}

// The first write writes half of what it is given, the next one fails: a disk that breaks
// midway through a file.
int g_writes = 0;

// A short write is no error by itself: the caller has to go on with the rest, and that call fails.
// If the 19 bytes of this test's program come in one call, 9 of them reach the file. g_writes must
// be 0 before each save.
ssize_t WriteHalfThenFail(int fd, const void* buffer, size_t size)
{
    if (g_writes++ == 0)
        return ::write(fd, buffer, size / 2);
    errno = EIO;
    return -1;
}

} // namespace

void TextFilesTest::failedWriteOrFlush_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("inPlace");    // a file of two links is written in place
    QTest::addColumn<bool>("writeFails"); // else the flush does
    QTest::addColumn<QString>("reason");

    QTest::newRow("flush, EIO, replaced whole")
        << EIO << false << false << u"ディスクへの書き込みに失敗しました。"_qs;
    QTest::newRow("flush, ENOSPC, replaced whole")
        << ENOSPC << false << false
        << u"ディスクの空き容量か、システムのリソースが不足しています。"_qs;
    QTest::newRow("flush, EDQUOT, replaced whole")
        << EDQUOT << false << false
        << u"ディスクの空き容量か、システムのリソースが不足しています。"_qs;
    QTest::newRow("flush, EIO, written in place")
        << EIO << true << false << u"ディスクへの書き込みに失敗しました。"_qs;
    QTest::newRow("write breaking midway, replaced whole")
        << EIO << false << true << u"ディスクへの書き込みに失敗しました。"_qs;
    QTest::newRow("write breaking midway, written in place")
        << EIO << true << true << u"ディスクへの書き込みに失敗しました。"_qs;
}

// The disk fails as a network share or a USB stick does: a file replaced whole stays as it was
// and no temporary file is left; one written in place may be incomplete, and the message says so.
void TextFilesTest::failedWriteOrFlush()
{
    QFETCH(int, error);
    QFETCH(bool, inPlace);
    QFETCH(bool, writeFails);
    QFETCH(QString, reason);
    const QString file = path("prog.txt");
    WriteBytes(file, "OLD\r\n");
    if (inPlace)
        QCOMPARE(::link(QFile::encodeName(file).constData(),
                        QFile::encodeName(path("second.txt")).constData()),
                 0);
    const QStringList entries = Entries(m_dir->path());
    g_syncError = error;
    // The rows share the counter. Left over from the row before, it would make the first write
    // fail at once, with nothing written.
    g_writes = 0;
    std::optional<InjectedFileSystemCalls> injected;
    if (writeFails)
        injected.emplace(FileSystemCalls{::read, ::fdatasync, WriteHalfThenFail});
    else
        injected.emplace(FileSystemCalls{::read, FailingSync});

    const auto saved = WriteProgramFile(file, u"G90\r\nG00X0Y0\r\nM30"_qs);
    injected.reset();

    QVERIFY(!saved.has_value());
    const QString& message = saved.error().message;
    QVERIFY2(message.contains(reason), qPrintable(message));
    QVERIFY2(message.contains(u"「%1」"_qs.arg(file)), qPrintable(message));
    // The bytes are not compared in this branch: old or new or partly written text may be there,
    // and only what the message tells the user is fixed.
    if (inPlace) {
        QVERIFY2(message.contains(u"への書き込みが途中で失敗しました。"_qs), qPrintable(message));
        QVERIFY2(message.contains(u"ファイルは不完全なおそれがあります。"_qs), qPrintable(message));
        QVERIFY2(message.contains(u"ボックスの内容はそのまま残っている"_qs), qPrintable(message));
    } else {
        QVERIFY2(message.endsWith(u"\n元のファイルは変更されていません。"_qs), qPrintable(message));
        QCOMPARE(ReadBytes(file), QByteArray("OLD\r\n"));
    }
    // Holds for both ways of saving: second.txt is still there where it was made, and no temporary
    // file is.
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
    // chmod is not limited by the umask, so the file has exactly the mode of the row. Its bits
    // differ from what a new file usually gets, so a replacement that did not take them over would
    // be noticed.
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

    // The link may point straight to the file, to another link, or to a name where the save has to
    // make the file first. In each case the target gets the text and the links stay links.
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
        // Makes the chain second.nc, prog.nc, real/prog.nc, which the save has to follow to its
        // end.
        QVERIFY(QFile::link(link, path("second.nc")));
        link = path("second.nc");
    }
    const QString linkTarget = QFileInfo(link).symLinkTarget();

    QVERIFY(WriteProgramFile(link, u"M30"_qs).has_value());
    // Had the save put its new file over the link's name, there would be a regular file here and
    // the target would be unchanged.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), linkTarget);
    QCOMPARE(ReadBytes(target), QByteArray("M30\r\n"));
    // The folder of the target is where a temporary file would be left, not the folder of the
    // link.
    QCOMPARE(Entries(path("real")), QStringList{u"prog.nc"_qs});
}

// How the file or its folder is set up so that a plain replacement would change the file's owner,
// group or links.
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
        // The file belongs to neither root's user nor root's group, so a replacement made by root
        // has to be given both.
        QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
        QCOMPARE(::chmod(name.constData(), 0664), 0);
        break;
    case Identity::GroupMemberSaves:
        if (::geteuid() != 0)
            QSKIP("a second user needs root");
        // Root's group stays the group of the process as nobody.
        QCOMPARE(::chown(name.constData(), 0, ::getegid()), 0);
        QCOMPARE(::chmod(name.constData(), 0664), 0);
        // The open folder lets the other user put a new file in the old one's place, but that file
        // would belong to this user, who cannot give it back to root. The owner stays only if the
        // old file is written to.
        QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::Permissions(0x7777)));
        if (!user.emplace().active())
            QSKIP("root could not act as an unprivileged user");
        break;
    case Identity::SetGroupIdFolder: {
        if (::geteuid() != 0)
            QSKIP("a folder of another group needs root to be made");
        const QByteArray folder = QFile::encodeName(m_dir->path());
        QCOMPARE(::chown(folder.constData(), 0, 65534), 0);
        // The set-group-ID bit gives files made in this folder the group 65534, a temporary file
        // too. The file itself gets group 0 in the next step, and must still have it after the
        // save.
        QCOMPARE(::chmod(folder.constData(), 02775), 0);
        QCOMPARE(::chown(name.constData(), 0, 0), 0);
        break;
    }
    }
    struct stat before {};
    QCOMPARE(::stat(name.constData(), &before), 0);

    const auto saved = WriteProgramFile(file, u"M30"_qs);
    // The test takes its own user back before the checks.
    user.reset();

    QVERIFY2(saved.has_value(), ErrorOf(saved).constData());
    QCOMPARE(ReadBytes(file), QByteArray("M30\r\n"));
    struct stat after {};
    QCOMPARE(::stat(name.constData(), &after), 0);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(after.st_mode, before.st_mode);
    // The inode number is left out on purpose of this list: a file replaced whole has a new one,
    // but its number of links must still be the same.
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
    // From real/sub the ".." leads to real, so the link names real/prog.txt. Worked out on the
    // path's text, work/sub/../prog.txt would be work/prog.txt, the wrong file.
    QCOMPARE(::symlink("../prog.txt", QFile::encodeName(path("real/sub/link.txt")).constData()), 0);
    if (targetExists)
        WriteBytes(path("real/prog.txt"), "OLD\r\n");
    // The decoy that a wrongly resolved link would overwrite. In the row without a target it is
    // the only prog.txt before the save.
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
    // Not const like the other small disks, since it is made read-only after its file was written.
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
    // Makes sure that names are encoded as UTF-8, 82 * 3 + 4 = 250 bytes. Linux allows 255 for a
    // name, so only 5 more would fit.
    QCOMPARE(QFile::encodeName(name).size(), 250);
    const QString file = path(name);
    // The second text is shorter than the first, 5 bytes after 10, so writing in place must also
    // cut the file.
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
    // 500 old bytes, of which none may be left after the 5 new ones.
    WriteBytes(file, QByteArray("OLD\r\n").repeated(100));
    QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions(0x6666)));
    QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::Permissions(0x5555)));
    // Root could create files in the folder in spite of its mode, and the save would not have to
    // write in place.
    std::optional<AsUnprivilegedUser> user;
    if (!user.emplace().active())
        QSKIP("running as root, and root could not act as an unprivileged user");

    const auto saved = WriteProgramFile(file, u"M30"_qs);

    QVERIFY2(saved.has_value(), ErrorOf(saved).constData());
    QCOMPARE(ReadBytes(file), QByteArray("M30\r\n"));
    QCOMPARE(Entries(m_dir->path()), QStringList{u"prog.txt"_qs});
}

namespace {

// The output of a tool of Debian's acl and attr packages; false where it could not be run.
bool RunTool(const QString& program, const QStringList& arguments, QString* output)
{
    QProcess process;
    process.start(program, arguments);
    // Fails when the program cannot be started or does not end within the default wait. The output
    // is not touched then, and by its being empty Prepare() tells a missing tool from one that
    // reported an error.
    if (!process.waitForStarted() || !process.waitForFinished())
        return false;
    *output =
        QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A file's ACL and every extended attribute, as getfacl and getfattr show them, without its name.
QString AclAndAttributes(const QString& file)
{
    QString acl;
    QString attributes;
    // "-m -" takes in the attributes of every namespace, not only user ones, and "-d" shows their
    // values. The ACL's header is left out since it has the file's name in it.
    if (!RunTool(u"getfacl"_qs, {u"--omit-header"_qs, u"--absolute-names"_qs, file}, &acl) ||
        !RunTool(u"getfattr"_qs, {u"--absolute-names"_qs, u"-d"_qs, u"-m"_qs, u"-"_qs, file},
                 &attributes))
        return u"(getfacl or getfattr failed: %1 %2)"_qs.arg(acl, attributes);
    QStringList lines = (acl + attributes).split(u'\n');
    // getfattr puts the name in a comment line of its own, which would make the lists of two files
    // differ.
    lines.removeIf([](const QString& line) { return line.startsWith(u"# file:"); });
    return lines.join(u'\n');
}

// Runs each command ("%f" the file, "%d" its folder); empty when all ran, else why the test is
// skipped: the tools are missing or the temporary folder's file system has no ACLs or
// attributes.
QString Prepare(const QList<QStringList>& commands, const QString& file)
{
    // Taken by value, since the place marks are replaced and the program's name is cut off in the
    // copy.
    for (QStringList command : commands) {
        command.replaceInStrings(u"%f"_qs, file);
        command.replaceInStrings(u"%d"_qs, QFileInfo(file).absolutePath());
        const QString program = command.takeFirst();
        QString output;
        if (!RunTool(program, command, &output)) {
            if (output.isEmpty())
                return u"%1 is not installed (scripts/deps.sh installs acl and attr)"_qs.arg(
                    program);
            // The tool ran and failed, so its own message tells the reason for the skip.
            return u"the temporary folder takes no ACL or attribute here: %1"_qs.arg(output);
        }
    }
    return {};
}

} // namespace

void TextFilesTest::aclAndAttributesAreKept_data()
{
    QTest::addColumn<QList<QStringList>>("commands");

    // An entry for a named user cannot be expressed in the mode bits, so keeping the mode alone
    // would lose it.
    const QStringList userAcl{u"setfacl"_qs, u"-m"_qs, u"u:1000:rw-"_qs, u"%f"_qs};
    const QStringList attribute{u"setfattr"_qs, u"-n"_qs,   u"user.machine"_qs,
                                u"-v"_qs,       u"MC-3"_qs, u"%f"_qs};
    QTest::newRow("an ACL") << QList<QStringList>{userAcl};
    QTest::newRow("a user attribute") << QList<QStringList>{attribute};
    // The third attribute holds a NUL, 0xFF, CR and LF: a copy that treated values as text would
    // cut or change it.
    QTest::newRow("an ACL, an attribute and one of binary bytes") << QList<QStringList>{
        userAcl,
        attribute,
        {u"setfattr"_qs, u"-n"_qs, u"user.bytes"_qs, u"-v"_qs, u"0x00ff0d0a"_qs, u"%f"_qs}};
    // What the folder would give a new file is no part of the file saved over.
    QTest::newRow("none, in a folder whose default ACL gives a group rw-")
        << QList<QStringList>{{u"setfacl"_qs, u"-d"_qs, u"-m"_qs, u"g:1000:rw-"_qs, u"%d"_qs}};
}

void TextFilesTest::aclAndAttributesAreKept()
{
    QFETCH(QList<QStringList>, commands);
    const QString file = path("prog.txt");
    WriteBytes(file, "OLD\r\n");
    if (const QString skip = Prepare(commands, file); !skip.isEmpty())
        QSKIP(qPrintable(skip));
    // Taken after the commands have run, so it holds what the save must preserve, or in the last
    // row that there is nothing beyond the plain rights.
    const QString before = AclAndAttributes(file);

    // The second save starts from the file that the first one left, so anything lost or added on
    // the way would show up at the latest then.
    for (const QString& text : {u"G90"_qs, u"M30"_qs}) {
        const auto saved = WriteProgramFile(file, text);
        QVERIFY2(saved.has_value(), ErrorOf(saved).constData());
        QCOMPARE(ReadBytes(file), text.toLatin1() + "\r\n");
        QCOMPARE(AclAndAttributes(file), before);
        QCOMPARE(Entries(m_dir->path()), QStringList{u"prog.txt"_qs});
    }
}

void TextFilesTest::newFileGetsWhatAPlainOpenGives_data()
{
    QTest::addColumn<int>("umask");
    QTest::addColumn<QList<QStringList>>("commands");

    // A plain open asks for 0666 and the umask takes bits away: 022 leaves 0644, 077 leaves 0600
    // and 002 leaves 0664.
    QTest::newRow("umask 022") << 022 << QList<QStringList>{};
    QTest::newRow("umask 077") << 077 << QList<QStringList>{};
    QTest::newRow("umask 002") << 002 << QList<QStringList>{};
    // A default ACL stands in for the umask: the group gets rw-, and the mask with it.
    QTest::newRow("a default ACL giving a group rw-, umask 022")
        << 022
        << QList<QStringList>{{u"setfacl"_qs, u"-d"_qs, u"-m"_qs, u"g:1000:rw-"_qs, u"%d"_qs}};
}

void TextFilesTest::newFileGetsWhatAPlainOpenGives()
{
    QFETCH(int, umask);
    QFETCH(QList<QStringList>, commands);
    const QString file = path("prog.txt");
    if (const QString skip = Prepare(commands, file); !skip.isEmpty())
        QSKIP(qPrintable(skip));
    // The umask belongs to the whole process. Both files are made under it, and it is set back
    // before the first check, since a failing check returns from the test at once.
    const mode_t saved = ::umask(mode_t(umask));
    const auto written = WriteProgramFile(file, u"M30"_qs);
    // The measure for the comparison: the system itself makes this file with the same umask and
    // folder. O_EXCL makes sure that it is new.
    const int plain =
        ::open(QFile::encodeName(path("plain.txt")).constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    ::umask(saved);
    QVERIFY2(written.has_value(), ErrorOf(written).constData());
    QVERIFY(plain >= 0);
    ::close(plain);

    struct stat made {};
    struct stat expected {};
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &made), 0);
    QCOMPARE(::stat(QFile::encodeName(path("plain.txt")).constData(), &expected), 0);
    QCOMPARE(made.st_mode, expected.st_mode);
    if (!commands.isEmpty()) {
        QCOMPARE(AclAndAttributes(file), AclAndAttributes(path("plain.txt")));
        // Shows that the default ACL did take effect: under the umask of 022 alone, the group
        // could not write.
        QVERIFY2(AclAndAttributes(file).contains(u"mask::rw-"), qPrintable(AclAndAttributes(file)));
    }
}

// A file that is a mount point cannot be renamed over (EBUSY), as a share refuses to rename over
// a file another machine has open: no right to the folder, no write in place, no temporary file
// left.
void TextFilesTest::refusedRenameWritesNothing()
{
    if (::geteuid() != 0)
        QSKIP("mounting a file over another needs root");
    const QString file = path("prog.txt");
    WriteBytes(file, "OLD\r\n");
    // The file to be mounted lies in another folder, so it is not among the entries compared
    // below.
    const QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString mounted = elsewhere.filePath(u"mounted.txt"_qs);
    WriteBytes(mounted, "MOUNTED\r\n");
    // From here on prog.txt shows the other file's bytes, and the system refuses to rename over
    // it.
    if (::mount(QFile::encodeName(mounted).constData(), QFile::encodeName(file).constData(),
                nullptr, MS_BIND, nullptr) != 0)
        QSKIP(qPrintable(u"cannot mount a file over another: "_qs +
                         QString::fromLocal8Bit(std::strerror(errno))));
    const QStringList entries = Entries(m_dir->path());

    // The results are gathered first and checked after the unmounting: a failing check would
    // return with the mount in place, and the folder could not be removed.
    const auto saved = WriteProgramFile(file, u"M30"_qs);
    const QByteArray after = ReadBytes(file);
    const QStringList entriesAfter = Entries(m_dir->path());
    ::umount2(QFile::encodeName(file).constData(), MNT_DETACH);

    QVERIFY(!saved.has_value());
    const QString& message = saved.error().message;
    QVERIFY2(message.contains(u"保存先のフォルダーに書き込む権限がありません。"_qs),
             qPrintable(message));
    QVERIFY2(message.endsWith(u"\n元のファイルは変更されていません。"_qs), qPrintable(message));
    // A save that fell back to writing in place would have changed these bytes, which are those of
    // the mounted file.
    QCOMPARE(after, QByteArray("MOUNTED\r\n"));
    QCOMPARE(entriesAfter, entries);
}

namespace {

// Another program makes the file while the save writes its temporary file: a second name of
// its own file.
QByteArray g_appearing;
// The second name, the very one that the save is about to give its new file.
QByteArray g_appearingAs;

// Runs in the middle of the save, when prog.txt was already found to be missing. It makes the
// other file, links it as prog.txt and then does the real write.
ssize_t WriteWhileAFileAppears(int fd, const void* buffer, size_t size)
{
    if (!g_appearing.isEmpty()) {
        WriteBytes(QFile::decodeName(g_appearing), "THEIRS\r\n");
        if (::link(g_appearing.constData(), g_appearingAs.constData()) != 0)
            return -1;
        // The empty name marks the work as done, so later writes of the same save only write.
        g_appearing.clear();
    }
    return ::write(fd, buffer, size);
}

// Starts as true, so that the test fails too if the injected read is never called.
bool g_readNonBlocking = true;

ssize_t ReadNotingTheFlags(int fd, void* buffer, size_t size)
{
    // The flags are asked of the descriptor at the read itself, since they can be changed after
    // the open.
    g_readNonBlocking = (::fcntl(fd, F_GETFL) & O_NONBLOCK) != 0;
    return ::read(fd, buffer, size);
}

} // namespace

// The new name is taken meanwhile: the file there is not renamed over but saved over as any
// existing file, here in place since it has a second link.
void TextFilesTest::fileThatAppearedMeanwhileIsSavedOverAsAnExistingOne()
{
    const QString file = path("prog.txt");
    g_appearing = QFile::encodeName(path("theirs.txt"));
    g_appearingAs = QFile::encodeName(file);
    std::optional<InjectedFileSystemCalls> injected(
        std::in_place, FileSystemCalls{::read, ::fdatasync, WriteWhileAFileAppears});
    const auto saved = WriteProgramFile(file, u"M30"_qs);
    injected.reset();

    QVERIFY2(saved.has_value(), ErrorOf(saved).constData());
    // Proof that the file did appear during the save; otherwise the checks below would say nothing
    // about this case.
    QVERIFY(g_appearing.isEmpty());
    // Both names stand for one file, so the new text shows under the other program's name as well.
    QCOMPARE(ReadBytes(path("theirs.txt")), QByteArray("M30\r\n"));
    QCOMPARE(Entries(m_dir->path()), (QStringList{u"prog.txt"_qs, u"theirs.txt"_qs}));
}

// A named pipe is opened without waiting; a file once known to be one is read as a slow disk or
// share needs, waiting for each piece.
void TextFilesTest::readsWaitingForTheDisk()
{
    const QString file = path("list.txt");
    WriteBytes(file, "X1.Y1.\r\n");
    g_readNonBlocking = true;
    std::optional<InjectedFileSystemCalls> injected(std::in_place,
                                                    FileSystemCalls{ReadNotingTheFlags});
    const auto read = ReadCoordinateFile(file);
    injected.reset();
    QVERIFY2(read.has_value(), ErrorOf(read).constData());
    // O_NONBLOCK, needed only for opening, must be off by the time the bytes are read.
    QVERIFY(!g_readNonBlocking);
}

QTEST_GUILESS_MAIN(TextFilesTest)
#include "TextFilesTest.moc"
