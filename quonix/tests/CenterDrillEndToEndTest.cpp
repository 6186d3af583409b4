// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "quonix/CenterDrillWindow.h"

#include "dxfimport/testing/MenuImport.h"
#include "holecheck/HoleCheckWindow.h"
#include "pattern/testing/MenuPattern.h"
#include "shared/App.h"
#include "shared/TextBox.h"
#include "shared/testing/FormDriver.h"
#include "shared/testing/ModalAnswerer.h"

#include <QDir>
#include <QListView>
#include <QStandardPaths>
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
    void holeCheckThroughTheMenu();
    void dxfImportThroughTheMenu();
    void patternThroughTheMenu();
};

void CenterDrillEndToEndTest::initTestCase()
{
    // A real display: X11 on Linux, the desktop itself on Windows.
    const QString platform = QGuiApplication::platformName();
    QVERIFY2(platform == QStringLiteral("xcb") || platform == QStringLiteral("windows"),
             qPrintable(platform));
    // The check and import windows keep their places in a test folder, not the user's.
    QStandardPaths::setTestModeEnabled(true);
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

// The check window opened from the menu "表示" draws the program of the output box and follows
// it; a click on the warning puts the caret on its line.
void CenterDrillEndToEndTest::holeCheckThroughTheMenu()
{
    CenterDrillWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    shared::testing::Type(window, QStringLiteral("Text6"),
                          QStringLiteral("X50.Y-30.\nX80.Y-30.\n"));
    shared::testing::Type(window, QStringLiteral("Combo2"), QStringLiteral("3"));
    shared::testing::Click(window, QStringLiteral("Command6"));

    QVERIFY(shared::testing::ChooseMenuItem(window, QStringLiteral("mnuView"),
                                            QStringLiteral("mnuHoleCheck")));
    auto* check = window.findChild<holecheck::HoleCheckWindow*>();
    QVERIFY(check);
    QVERIFY(QTest::qWaitForWindowExposed(check));
    QTRY_COMPARE(check->windowTitle(), QStringLiteral("穴位置の確認 — 穴 2、警告 0"));

    shared::testing::Type(window, QStringLiteral("Text6"), QStringLiteral("X50Y-30.\n"));
    shared::testing::Click(window, QStringLiteral("Command6"));
    QTRY_COMPARE(check->windowTitle(), QStringLiteral("穴位置の確認 — 穴 1、警告 1"));
    auto* warnings = check->findChild<QListView*>(QStringLiteral("warnings"));
    QCOMPARE(warnings->model()->index(0, 0).data().toString(),
             QStringLiteral("7行目：X50 に小数点がありません（0.050 mm として解釈されます）。"));
    QTest::mouseClick(warnings->viewport(), Qt::LeftButton, {},
                      warnings->visualRect(warnings->model()->index(0, 0)).center());
    int line = -1;
    int index = -1;
    window.control<shared::TextBox>(QStringLiteral("Text1")).getCursorPosition(&line, &index);
    QCOMPARE(line, 6);
}

// "DXF図面から穴位置を読み込む..." from the menu "ファイル": the open dialog offers DXF drawings,
// the import window shows the drawing's holes, and its OK fills the position box.
void CenterDrillEndToEndTest::dxfImportThroughTheMenu()
{
    CenterDrillWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    dxfimport::testing::ImportThroughTheMenu(window, QStringLiteral(DXF_TEST_DATA "/plate-mm.dxf"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(shared::testing::TextOf(window, QStringLiteral("Text6")),
             QStringLiteral("X50.Y-30.\r\nX80.Y-30.\r\nX12.5Y0.\r\nX100.Y40.\r\nX0.Y20.\r\n"));
}

// "穴パターンを追加..." from the menu "編集": OK writes the pattern's lines into the position box.
void CenterDrillEndToEndTest::patternThroughTheMenu()
{
    CenterDrillWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    pattern::testing::AddPatternThroughTheMenu(window);
}

QTEST_MAIN(CenterDrillEndToEndTest)
#include "CenterDrillEndToEndTest.moc"
