#include "quonix/CenterDrillWindow.h"

#include "shared/App.h"
#include "shared/testing/FormDriver.h"
#include "shared/testing/ModalAnswerer.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using quonix::CenterDrillWindow;
using shared::testing::ModalAnswerer;
using shared::testing::ReadWholeFile;

namespace {

QString TestData(const char* name)
{
    return QStringLiteral(QUONIX_TEST_DATA "/") + QString::fromLatin1(name);
}

} // namespace

// Quonix with its real file dialogs and message boxes on a real X server: a position file in
// code page 932 with a Japanese comment is opened through the open dialog, a program for a typed
// tool is generated, and the save dialog writes it under a name typed without extension.
class CenterDrillEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void openGenerateSave();
};

void CenterDrillEndToEndTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    shared::SetUpApplication(*qApp, QStringLiteral("Quonix"));
}

void CenterDrillEndToEndTest::openGenerateSave()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QFile::copy(TestData("positions-cp932.txt"), folder.filePath("穴位置.txt")));

    CenterDrillWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    ModalAnswerer answerer;
    answerer.answerFileDialog(QDir::toNativeSeparators(folder.filePath("穴位置.txt")));
    answerer.answerFileDialog(QDir::toNativeSeparators(folder.filePath("center")));

    shared::testing::Click(window, QStringLiteral("Command15"));
    QCOMPARE(shared::testing::TextOf(window, QStringLiteral("Text6")),
             QStringLiteral("(穴)\r\nx50.y-30.\r\nX80.Y-30.\r\n"));
    shared::testing::Type(window, QStringLiteral("Combo2"), QStringLiteral("7"));
    shared::testing::Click(window, QStringLiteral("Command6"));
    shared::testing::Click(window, QStringLiteral("Command1"));

    QVERIFY2(answerer.unexpected().isEmpty(), qUtf8Printable(answerer.unexpected().join(u'|')));
    QStringList boxTexts;
    for (const auto& box : answerer.messageBoxes())
        boxTexts << box.text;
    QVERIFY2(boxTexts.isEmpty(), qUtf8Printable(boxTexts.join(u'|')));
    QCOMPARE(answerer.pendingAnswers(), 0);
    QVERIFY2(QFile::exists(folder.filePath("center.txt")),
             qUtf8Printable(QDir(folder.path()).entryList(QDir::Files).join(u'|')));
    QCOMPARE(ReadWholeFile(folder.filePath("center.txt")),
             ReadWholeFile(TestData("end-to-end-saved.nc")));
    QCOMPARE(ReadWholeFile(folder.filePath("穴位置.txt")),
             ReadWholeFile(TestData("positions-cp932.txt")));

    const QList<ModalAnswerer::FileDialogSeen> seen = answerer.fileDialogs();
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0].mode, QFileDialog::AcceptOpen);
    QCOMPARE(seen[0].fileTypes, QStringList({"すべてのファイル(*.*)", "*.dnc", "*.txt", "*.csv"}));
    QCOMPARE(seen[1].mode, QFileDialog::AcceptSave);
    QCOMPARE(seen[1].fileTypes, QStringList({"テキストファイル(*.txt)", "*.dnc", "*.nc"}));
    QCOMPARE(seen[1].defaultSuffix, QStringLiteral("txt"));
}

QTEST_MAIN(CenterDrillEndToEndTest)
#include "CenterDrillEndToEndTest.moc"
