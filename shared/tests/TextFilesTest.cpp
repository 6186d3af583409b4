#include "shared/TextFiles.h"
#include "shared/CoordinateText.h"

#include "TestFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <sys/stat.h>

using namespace shared;
using namespace shared::tests;

class TextFilesTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void load_data();
    void load();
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

    void permissionsAreKept_data();
    void permissionsAreKept();
    void symbolicLinkKeepsPointingAtTheFile_data();
    void symbolicLinkKeepsPointingAtTheFile();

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

enum class Blocker { Missing, Folder, NoPermission, ReadFails };

void TextFilesTest::loadFailure_data()
{
    QTest::addColumn<Blocker>("blocker");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing file") << Blocker::Missing << u"ファイルが見つかりません。"_qs;
    QTest::newRow("folder") << Blocker::Folder << u"ファイルではなくフォルダーです。"_qs;
    QTest::newRow("no permission")
        << Blocker::NoPermission << u"ファイルを読む権限がありません。"_qs;
    QTest::newRow("read fails") << Blocker::ReadFails << u"読み込みの途中でエラーが起きました。"_qs;
}

void TextFilesTest::loadFailure()
{
    QFETCH(Blocker, blocker);
    QFETCH(QString, reason);
    QString file = path("list.txt");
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
    }
    std::optional<AsUnprivilegedUser> user;
    if (blocker == Blocker::NoPermission && !user.emplace().active())
        QSKIP("running as root, and root could not act as an unprivileged user");
    const auto loaded = ReadCoordinateFile(file);
    QVERIFY(!loaded.has_value());
    const QString& message = loaded.error().message;
    QVERIFY2(message.startsWith(u"ファイル「%1」を読み込めませんでした。"_qs.arg(file)),
             qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
}

enum class WriteBlocker { MissingFolder, Folder, ReadOnlyFile, ReadOnlyFolder };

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
    QTest::newRow("read-only folder")
        << WriteBlocker::ReadOnlyFolder << u"保存先のフォルダーに書き込む権限がありません。"_qs;
}

void TextFilesTest::saveFailure()
{
    QFETCH(WriteBlocker, blocker);
    QFETCH(QString, reason);
    const QByteArray old("OLD\r\n");
    QString file = path("prog.txt");
    QString folder = m_dir->path();
    bool asUser = false;
    switch (blocker) {
    case WriteBlocker::MissingFolder:
        folder = path("missing");
        file = path("missing/prog.txt");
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
    case WriteBlocker::ReadOnlyFolder:
        WriteBytes(file, old);
        QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions(0x6666)));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x5555)));
        asUser = true;
        break;
    }
    const QStringList before = Entries(folder);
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
    }
    QCOMPARE(Entries(folder), before);
    if (asUser)
        QCOMPARE(ReadBytes(file), old);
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
    const QString file = path("prog.txt");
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
    const QString file = path("prog.txt");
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
    const QString small = path("small");
    QVERIFY(QDir().mkdir(small));
    const SmallFilesystem filesystem(small, 64);
    if (!filesystem.error().isEmpty())
        QSKIP(qPrintable(u"no full filesystem to save onto: "_qs + filesystem.error()));
    const QString file = small + u"/prog.txt"_qs;
    const QByteArray old = QByteArray("G90\r\n").repeated(1000); // 5 kB of the 64
    WriteBytes(file, old);
    const QString text = u"X123.456Y-78.9\r\n"_qs.repeated(8000); // 128 kB

    const auto saved = WriteProgramFile(file, text);
    QVERIFY(!saved.has_value());
    QVERIFY2(saved.error().message.contains(u"ディスクの空き容量が足りない"),
             ErrorOf(saved).constData());
    QVERIFY2(saved.error().message.contains(u"元のファイルは変更されていません。"),
             ErrorOf(saved).constData());
    QCOMPARE(ReadBytes(file), old);
    QCOMPARE(Entries(small), QStringList{u"prog.txt"_qs});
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

QTEST_GUILESS_MAIN(TextFilesTest)
#include "TextFilesTest.moc"
