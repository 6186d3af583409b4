#include "shared/Operations.h"
#include "shared/TextBox.h"
#include "shared/testing/ScriptedModal.h"

#include "TestFolders.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace shared;
using namespace shared::testing;
using namespace shared::tests;

// Files no operator means to open, and faults around the dialog: each is loaded into a box and
// saved again, and nothing may crash, hang, lose text or damage a file.
class HostileFilesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadThenSave_data();
    void loadThenSave();
    void unreadableBytesAreNotSaved_data();
    void unreadableBytesAreNotSaved();
    void fileDeletedWhileTheDialogIsOpen();
    void fileGrownWhileTheDialogIsOpen();
    void folderChosen();
    void savingOntoAFullFilesystemKeepsTheOldFile();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    void load(const QString& file);
    void save(const QString& file);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TextBox> m_box;
    std::unique_ptr<ScriptedFileDialog> m_dialog;
    std::unique_ptr<ScriptedMessageBoxes> m_boxes;
};

namespace {

// The filters of both windows, spelled out.
const QString kTavrelOpenFilter =
    QStringLiteral("すべてのファイル(*.*)|*.*|*.txt|*.txt|*.dnc|*.dnc|*.nc|*.nc|*.csv|*.csv");

constexpr auto kTyped = u"TYPED BY HAND";

QByteArray RandomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 12345;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    return bytes;
}

} // namespace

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

void HostileFilesTest::cleanup()
{
    m_box.reset();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void HostileFilesTest::load(const QString& file)
{
    m_dialog->answer(file);
    LoadCoordinateList(*m_dialog, *m_boxes, *m_box, kTavrelOpenFilter);
}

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

    QTest::newRow("only CR") << QByteArray("\r").repeated(100000) << u"\r\n"_qs.repeated(100000)
                             << true;
    QTest::newRow("only LF") << QByteArray("\n").repeated(100000)
                             << u"\n"_qs.repeated(100000) + u"\r\n"_qs << true;
    QTest::newRow("mixed line ends") << QByteArray("A\rB\nC\r\nD\n\r").repeated(10000)
                                     << u"A\r\nB\nC\r\nD\n\r\n"_qs.repeated(10000) << true;
    QTest::newRow("1,000,000 empty lines")
        << QByteArray("\r\n").repeated(1000000) << u"\r\n"_qs.repeated(1000000) << true;
    QTest::newRow("NUL bytes") << QByteArray(100000, '\0') << QString(100000, QChar(0)) + u"\r\n"_qs
                               << true;
    // Not painted: Scintilla lays a line out whole, and a 50 MB line takes it minutes.
    QTest::newRow("50 MB without a line end")
        << QByteArray(50 * 1024 * 1024, 'X') << QString(50 * 1024 * 1024, u'X') + u"\r\n"_qs
        << false;
}

void HostileFilesTest::loadThenSave()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, paint);
    WriteBytes(path(u"hostile.txt"_qs), bytes);
    bytes.clear();
    if (!paint)
        m_box->hide();

    load(path(u"hostile.txt"_qs));
    if (paint)
        m_box->repaint();
    QVERIFY(m_boxes->shown().isEmpty());
    QVERIFY(m_box->text() == text); // QCOMPARE would print megabytes

    save(path(u"saved.txt"_qs));
    QVERIFY(m_boxes->shown().isEmpty());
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
    QVERIFY2(message.contains(u"(U+FFFD)"_qs) && message.contains(line), qPrintable(message));
    QCOMPARE(ReadBytes(path(u"saved.txt"_qs)), QByteArray("OLD\r\n"));
    QCOMPARE(m_box->text(), loaded);
}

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

void HostileFilesTest::fileGrownWhileTheDialogIsOpen()
{
    const QString file = path(u"list.txt"_qs);
    WriteBytes(file, "X1.Y1.\r\n");
    m_dialog->whileShown = [&] {
        QFile grown(file);
        QVERIFY(grown.open(QIODevice::Append));
        grown.write(QByteArray("X2.Y2.\r\n").repeated(100000));
    };

    load(file);

    QVERIFY(m_boxes->shown().isEmpty());
    QVERIFY(m_box->text() == u"X1.Y1.\r\n"_qs + u"X2.Y2.\r\n"_qs.repeated(100000));
}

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
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(Entries(folder).isEmpty());
}

void HostileFilesTest::savingOntoAFullFilesystemKeepsTheOldFile()
{
    const QString small = path(u"small"_qs);
    QVERIFY(QDir().mkdir(small));
    const SmallFilesystem filesystem(small, 64);
    if (!filesystem.error().isEmpty())
        QSKIP(qPrintable(u"no full filesystem to save onto: "_qs + filesystem.error()));
    const QString file = small + u"/prog.txt"_qs;
    const QByteArray old = QByteArray("G90\r\n").repeated(1000);
    WriteBytes(file, old);
    m_box->setText(u"X123.456Y-78.9\r\n"_qs.repeated(8000));

    save(file);

    QCOMPARE(m_boxes->shown().size(), 1);
    QVERIFY2(m_boxes->shown().constFirst().text.contains(u"元のファイルは変更されていません。"_qs),
             qPrintable(m_boxes->shown().constFirst().text));
    QCOMPARE(ReadBytes(file), old);
    QCOMPARE(Entries(small), QStringList{u"prog.txt"_qs});
}

QTEST_MAIN(HostileFilesTest)
#include "HostileFilesTest.moc"
