// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/Operations.h"
#include "shared/TextBox.h"
#include "shared/testing/ScriptedModal.h"

#include "TestFolders.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace shared;
using namespace shared::testing;
using namespace shared::tests;

// Files no operator means to open, and faults around the dialog: each is loaded into a box and
// saved again, and nothing may crash, hang, lose text or damage a file.
class HostileFilesTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds these slots by name: init() and cleanup() run around each test and each data
    // row, and a slot ending in _data supplies the rows of the slot with the same name without the
    // ending. Rename such a pair together.
    void init();
    void cleanup();

    void loadThenSave_data();
    void loadThenSave();
    void unreadableBytesAreNotSaved_data();
    void unreadableBytesAreNotSaved();
    void fileDeletedWhileTheDialogIsOpen();
    void fileGrownWhileTheDialogIsOpen();
    void folderChosen();
    void specialFilesAreRefusedAtOnce_data();
    void specialFilesAreRefusedAtOnce();
    void aLongLineUnderTheEventLoop();
    void savingOntoAFullFilesystemKeepsTheOldFile();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    void load(const QString& file);
    void save(const QString& file);

    // Replaced by init(), so the folder of one test is removed when the next one gets its own, or
    // with the test object.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TextBox> m_box;
    std::unique_ptr<ScriptedFileDialog> m_dialog;
    std::unique_ptr<ScriptedMessageBoxes> m_boxes;
};

namespace {

// The filters of both windows, spelled out.
const QString kTavrelOpenFilter =
    QStringLiteral("すべてのファイル(*.*)|*.*|*.txt|*.txt|*.dnc|*.dnc|*.nc|*.nc|*.csv|*.csv");

// UTF-16 text, turned into a QString with fromUtf16() where it is set and where it is compared.
constexpr auto kTyped = u"TYPED BY HAND";

// A linear congruential generator with a fixed seed, so a failing run can be repeated with the
// same bytes. The state wraps at 32 bits: the first step gives 87628868, whose top byte is 5. The
// top byte is taken because the low bits of such a generator repeat after short periods.
QByteArray RandomBytes(qsizetype size)
{
    // Left unfilled because the loop below writes each byte.
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 12345;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    return bytes;
}

} // namespace

// The box is shown at a small fixed size so that the repaint() calls in the tests really draw. A
// QVERIFY that fails here keeps the test itself from running.
void HostileFilesTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_box = std::make_unique<TextBox>();
    m_box->resize(260, 160);
    m_box->show();
    m_box->setText(QString::fromUtf16(kTyped));
    m_dialog = std::make_unique<ScriptedFileDialog>();
    m_boxes = std::make_unique<ScriptedMessageBoxes>();
}

// Runs after failed tests too. The override cursor belongs to the application and not to the box,
// so an hourglass left on by one test would otherwise carry over into the next.
void HostileFilesTest::cleanup()
{
    m_box.reset();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// The answer is queued first, because LoadCoordinateList shows the dialog and takes the name from
// it before it returns.
void HostileFilesTest::load(const QString& file)
{
    m_dialog->answer(file);
    LoadCoordinateList(*m_dialog, *m_boxes, *m_box, kTavrelOpenFilter);
}

// Saves what the box gives back and not the string a test expects, so a loss inside the box would
// show up in the file.
void HostileFilesTest::save(const QString& file)
{
    m_dialog->answer(file);
    SaveProgramText(*m_dialog, *m_boxes, m_box->text());
}

void HostileFilesTest::loadThenSave_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("paint");
    QTest::addColumn<QString>("question"); // the length it names; empty: none

    QTest::newRow("only CR") << QByteArray("\r").repeated(100000) << u"\r\n"_qs.repeated(100000)
                             << true << QString();
    QTest::newRow("only LF") << QByteArray("\n").repeated(100000)
                             << u"\n"_qs.repeated(100000) + u"\r\n"_qs << true << QString();
    QTest::newRow("mixed line ends")
        << QByteArray("A\rB\nC\r\nD\n\r").repeated(10000)
        << u"A\r\nB\nC\r\nD\n\r\n"_qs.repeated(10000) << true << QString();
    QTest::newRow("1,000,000 empty lines") << QByteArray("\r\n").repeated(1000000)
                                           << u"\r\n"_qs.repeated(1000000) << true << QString();
    QTest::newRow("NUL bytes") << QByteArray(100000, '\0') << QString(100000, QChar(0)) + u"\r\n"_qs
                               << true << QString();
    // Not painted: Scintilla lays a line out whole, and a 50 MB line takes it minutes. Loaded
    // after the question about it is answered with Yes.
    QTest::newRow("50 MB without a line end")
        << QByteArray(50 * 1024 * 1024, 'X') << QString(50 * 1024 * 1024, u'X') + u"\r\n"_qs
        << false << u"1行が52428800文字"_qs;
}

// A round trip: write the bytes, load, compare the box, save, compare the file. Rows with a
// question expect exactly one message from the load, the others none.
void HostileFilesTest::loadThenSave()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, paint);
    QFETCH(QString, question);
    WriteBytes(path(u"hostile.txt"_qs), bytes);
    bytes.clear();
    if (!paint)
        m_box->hide();
    // Queued before load(), since the question comes up inside it. Rows without a question queue
    // nothing.
    if (!question.isEmpty())
        m_boxes->answer(true);

    load(path(u"hostile.txt"_qs));
    // Draws at once, so a crash or a hang in laying out the text falls into this test.
    if (paint)
        m_box->repaint();
    if (question.isEmpty()) {
        QVERIFY(m_boxes->shown().isEmpty());
    } else {
        QCOMPARE(m_boxes->shown().size(), 1);
        QVERIFY2(m_boxes->shown().constFirst().text.contains(question),
                 qPrintable(m_boxes->shown().constFirst().text));
        // A new script drops the question already checked, so that the check after the save sees
        // the messages of the save alone.
        m_boxes = std::make_unique<ScriptedMessageBoxes>();
    }
    QVERIFY(m_box->text() == text); // QCOMPARE would print megabytes

    save(path(u"saved.txt"_qs));
    QVERIFY(m_boxes->shown().isEmpty());
    // The save adds a CR LF even when the text already ends with one: the 100,000 CR bytes load as
    // 200,000 characters and are saved as 200,002 bytes. toLatin1() will do because these rows
    // hold nothing beyond ASCII.
    QVERIFY(ReadBytes(path(u"saved.txt"_qs)) == text.toLatin1() + "\r\n");
}

void HostileFilesTest::unreadableBytesAreNotSaved_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("loadedStart");
    QTest::addColumn<QString>("line");

    QTest::newRow("invalid sequences and a lead byte at the end")
        << QByteArray("X1.Y1.\r\nX\x80Y\r\n\x82\xFFX2.\x81") << u"X1.Y1.\r\nX\uFFFDY\r\n"_qs
        << u"2行目"_qs;
    QTest::newRow("random bytes") << RandomBytes(1024 * 1024) << QString() << QString();
}

// U+FFFD stands for bytes that could not be read; writing it would put other bytes into the
// program, so the save is refused and the file left alone.
void HostileFilesTest::unreadableBytesAreNotSaved()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, loadedStart);
    QFETCH(QString, line);
    WriteBytes(path(u"hostile.txt"_qs), bytes);

    load(path(u"hostile.txt"_qs));
    m_box->repaint();
    QVERIFY(m_boxes->shown().isEmpty());
    const QString loaded = m_box->text();
    QVERIFY(loaded.startsWith(loadedStart));
    QVERIFY(loaded.endsWith(u"\r\n"_qs));
    QCOMPARE(loaded.count(QChar(0)), bytes.count('\0'));
    QVERIFY(loaded.contains(QChar(u'\uFFFD')));

    WriteBytes(path(u"saved.txt"_qs), "OLD\r\n");
    save(path(u"saved.txt"_qs));
    QCOMPARE(m_boxes->shown().size(), 1);
    const QString message = m_boxes->shown().constFirst().text;
    QVERIFY2(message.contains(u"（U+FFFD）"_qs) && message.contains(line), qPrintable(message));
    QCOMPARE(ReadBytes(path(u"saved.txt"_qs)), QByteArray("OLD\r\n"));
    QCOMPARE(m_box->text(), loaded);
}

// The file exists when the dialog comes up and is gone when the load opens it. The failure must
// end in one message with the name, and the box must keep its text.
void HostileFilesTest::fileDeletedWhileTheDialogIsOpen()
{
    const QString file = path(u"list.txt"_qs);
    WriteBytes(file, "X1.Y1.\r\n");
    m_dialog->whileShown = [&] { QFile::remove(file); };

    load(file);

    QCOMPARE(m_boxes->shown().size(), 1);
    QVERIFY(m_boxes->shown().constFirst().text.contains(QDir::toNativeSeparators(file)));
    QCOMPARE(m_box->text(), QString::fromUtf16(kTyped));
}

// The load must take the file as it is after the dialog closes, with all 800,008 bytes, and not by
// a size read earlier.
void HostileFilesTest::fileGrownWhileTheDialogIsOpen()
{
    const QString file = path(u"list.txt"_qs);
    WriteBytes(file, "X1.Y1.\r\n");
    m_dialog->whileShown = [&] {
        // Closed by its destructor at the end of the lambda, which flushes the appended bytes
        // before the load reads the file.
        QFile grown(file);
        // A failure here leaves only the lambda; the load below still runs, and the test is
        // reported as failed.
        QVERIFY(grown.open(QIODevice::Append));
        grown.write(QByteArray("X2.Y2.\r\n").repeated(100000));
    };

    load(file);

    QVERIFY(m_boxes->shown().isEmpty());
    QVERIFY(m_box->text() == u"X1.Y1.\r\n"_qs + u"X2.Y2.\r\n"_qs.repeated(100000));
}

// A folder whose name looks like a text file is given first to the load and then to the save; both
// must refuse it with a message that names it.
void HostileFilesTest::folderChosen()
{
    const QString folder = path(u"folder.txt"_qs);
    QVERIFY(QDir().mkdir(folder));

    load(folder);
    QCOMPARE(m_box->text(), QString::fromUtf16(kTyped));
    save(folder);

    QCOMPARE(m_boxes->shown().size(), 2);
    for (const ScriptedMessageBoxes::Shown& shown : m_boxes->shown()) {
        QVERIFY2(shown.text.contains(QDir::toNativeSeparators(folder)), qPrintable(shown.text));
        QCOMPARE(shown.style, 16);
    }
    // The save must neither have put a file in the folder's place nor left one inside it.
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(Entries(folder).isEmpty());
}

// Qt Test calls the data function once, before init() makes the folder of a row. A row therefore
// carries only the kind, and the test body creates the thing itself.
enum class Special { Fifo, FifoWithWriter, DevZero, DevUrandom, OverTheLimit };

void HostileFilesTest::specialFilesAreRefusedAtOnce_data()
{
    QTest::addColumn<Special>("special");
    QTest::addColumn<QString>("reason");

    QTest::newRow("FIFO without a writer")
        << Special::Fifo << u"ファイルではなく名前付きパイプ（FIFO）です。"_qs;
    QTest::newRow("FIFO with a writer")
        << Special::FifoWithWriter << u"ファイルではなく名前付きパイプ（FIFO）です。"_qs;
    QTest::newRow("/dev/zero") << Special::DevZero << u"ファイルではなくデバイスです。"_qs;
    QTest::newRow("/dev/urandom") << Special::DevUrandom << u"ファイルではなくデバイスです。"_qs;
    QTest::newRow("a sparse file of 100 GB")
        << Special::OverTheLimit << u"ファイルが大きすぎます（100 GB）。"_qs;
}

// A hang shows as the test's time-out; the message comes at once, the box keeps its text, and
// saving onto the same name is refused without touching what is there.
void HostileFilesTest::specialFilesAreRefusedAtOnce()
{
    QFETCH(Special, special);
    QFETCH(QString, reason);
    QString file = path(u"special.txt"_qs);
    const QByteArray name = QFile::encodeName(file);
    // Stays -1 in the rows that hold no descriptor open, which the close at the end relies on.
    int writer = -1;
    switch (special) {
    case Special::Fifo:
        // With no writer, a plain open for reading would block until one came.
        QCOMPARE(::mkfifo(name.constData(), 0666), 0);
        break;
    case Special::FifoWithWriter:
        QCOMPARE(::mkfifo(name.constData(), 0666), 0);
        // O_RDWR opens the FIFO without waiting for a reader, whereas a write-only open with
        // O_NONBLOCK fails while there is none. The descriptor stays open over the load and the
        // save, so a reader would get the eight bytes and then wait for an end that does not come.
        writer = ::open(name.constData(), O_RDWR | O_NONBLOCK);
        QVERIFY(writer >= 0);
        QCOMPARE(::write(writer, "X1.Y1.\r\n", 8), ssize_t(8));
        break;
    case Special::DevZero:
        file = u"/dev/zero"_qs;
        break;
    case Special::DevUrandom:
        file = u"/dev/urandom"_qs;
        break;
    case Special::OverTheLimit: {
        QFile sparse(file);
        QVERIFY(sparse.open(QIODevice::WriteOnly));
        // Sets the length without writing data. The shift is done in 64 bits, since
        // 107,374,182,400 does not fit into an int.
        QVERIFY(sparse.resize(qint64(100) << 30));
        break;
    }
    }

    load(file);

    QCOMPARE(m_box->text(), QString::fromUtf16(kTyped));
    QCOMPARE(m_boxes->shown().size(), 1);
    QCOMPARE(m_boxes->shown().constFirst().style, 16);
    const QString message = m_boxes->shown().constFirst().text;
    QVERIFY2(message.contains(QDir::toNativeSeparators(file)) && message.contains(reason),
             qPrintable(message));
    // Only the FIFO rows go on to a save; nothing is written to the devices or onto the large
    // file.
    if (special == Special::Fifo || special == Special::FifoWithWriter) {
        save(file);
        QCOMPARE(m_boxes->shown().size(), 2);
        QVERIFY2(m_boxes->shown().constLast().text.contains(reason),
                 qPrintable(m_boxes->shown().constLast().text));
        struct stat status {};
        // lstat() looks at the name itself, so a save that had put a regular file in its place
        // would fail the next check.
        QCOMPARE(::lstat(name.constData(), &status), 0);
        QVERIFY(S_ISFIFO(status.st_mode));
    }
    if (writer >= 0)
        ::close(writer);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// The 50 MB line of a file loaded from a click in the running event loop: the question about
// its length is answered with No, and the window goes on at once with its text.
void HostileFilesTest::aLongLineUnderTheEventLoop()
{
    WriteBytes(path(u"line.txt"_qs), QByteArray(50 * 1024 * 1024, 'X'));
    m_boxes->answer(false);
    // The load runs inside the window's event loop, as a click would run it. A window that hung
    // would leave it to the test's time-out; how long the box takes to draw a line is the
    // benchmark's to measure (nc-bench --line-kb).
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        load(path(u"line.txt"_qs));
        loop.quit();
    });
    loop.exec();

    QCOMPARE(m_boxes->shown().size(), 1);
    QVERIFY2(m_boxes->shown().constFirst().text.contains(u"1行が52428800文字"_qs),
             qPrintable(m_boxes->shown().constFirst().text));
    QCOMPARE(m_box->text(), QString::fromUtf16(kTyped));
    m_box->repaint();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void HostileFilesTest::savingOntoAFullFilesystemKeepsTheOldFile()
{
    // Must live until the last check, as the file and the folder looked at below are on it. Where
    // it cannot be set up, the test is skipped and not failed.
    const SmallDisk disk(m_dir->path());
    if (!disk.error().isEmpty())
        QSKIP(qPrintable(u"no small disk to save onto: "_qs + disk.error()));
    const QString file = disk.file();
    // 16 characters times 8000 make 128,000. The text must stay larger than the room on the disk,
    // or the save would succeed and no message would come.
    m_box->setText(u"X123.456Y-78.9\r\n"_qs.repeated(8000));

    save(file);

    QCOMPARE(m_boxes->shown().size(), 1);
    QVERIFY2(m_boxes->shown().constFirst().text.contains(u"元のファイルは変更されていません。"_qs),
             qPrintable(m_boxes->shown().constFirst().text));
    QCOMPARE(ReadBytes(file), SmallDisk::oldText());
    // The old file is the only entry, so the failed save left no partly written file beside it.
    QCOMPARE(Entries(disk.folder()), QStringList{u"prog.txt"_qs});
}

QTEST_MAIN(HostileFilesTest)
#include "HostileFilesTest.moc"
