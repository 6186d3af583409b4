// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "tavrel/HoleMachiningWindow.h"

#include "dxfimport/testing/MenuImport.h"
#include "holecheck/HoleCheckWindow.h"
#include "pattern/testing/MenuPattern.h"
#include "shared/App.h"
#include "shared/TextBox.h"
#include "shared/testing/FormDriver.h"
#include "shared/testing/ModalAnswerer.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using shared::testing::Click;
using shared::testing::ModalAnswerer;
using shared::testing::ReadWholeFile;
using shared::testing::TextOf;
using shared::testing::Type;

namespace {

QString TestData(const char* name)
{
    return QStringLiteral(TAVREL_TEST_DATA "/") + QString::fromLatin1(name);
}

} // namespace

// The operator's typical use from start to end with the real window, the real file dialog and the
// real message boxes, on a real X server: open a CP932 position file, be refused an empty depth,
// generate, link, save under a name typed without extension, and compare the saved file byte for
// byte.
class TavrelEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void openGenerateLinkSave();
    void holeCheckThroughTheMenu();
    void dxfImportThroughTheMenu();
    void patternThroughTheMenu();
};

void TavrelEndToEndTest::initTestCase()
{
    // A real display: X11 on Linux, the desktop itself on Windows.
    const QString platform = QGuiApplication::platformName();
    QVERIFY2(platform == QStringLiteral("xcb") || platform == QStringLiteral("windows"),
             qPrintable(platform));
    // The check and import windows keep their places in a test folder, not the user's.
    QStandardPaths::setTestModeEnabled(true);
    shared::SetUpApplication(*qApp, QStringLiteral("Tavrel"));
}

void TavrelEndToEndTest::openGenerateLinkSave()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString positions = folder.filePath(QStringLiteral("holes.txt"));
    QVERIFY(QFile::copy(TestData("positions-cp932.txt"), positions));

    tavrel::HoleMachiningWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    ModalAnswerer answerer;
    answerer.answerFileDialog(QDir::toNativeSeparators(positions));
    answerer.answerFileDialog(QDir::toNativeSeparators(folder.filePath(QStringLiteral("program"))));

    Click(window, QStringLiteral("Command15"));
    QCOMPARE(TextOf(window, QStringLiteral("Text6")),
             QStringLiteral("(下穴φ8.5)\r\nX50.Y-30.\r\nX80.Y-30.\r\n"));

    Click(window, QStringLiteral("Command6")); // the depth is still empty
    QCOMPARE(TextOf(window, QStringLiteral("Text1")), QString());

    Type(window, QStringLiteral("Combo2"), QStringLiteral("3"));
    Type(window, QStringLiteral("Combo6"), QStringLiteral("G73"));
    Type(window, QStringLiteral("Text14"), QStringLiteral("1200"));
    Type(window, QStringLiteral("Text15"), QStringLiteral("2.5"));
    Type(window, QStringLiteral("Text13"), QStringLiteral("-20"));
    Type(window, QStringLiteral("Text5"), QStringLiteral("120"));
    Type(window, QStringLiteral("Combo11"), QStringLiteral("3"));
    Click(window, QStringLiteral("Command6"));
    Click(window, QStringLiteral("Command3"));
    QCOMPARE(TextOf(window, QStringLiteral("Text29")), TextOf(window, QStringLiteral("Text1")));
    Click(window, QStringLiteral("Command1"));

    QVERIFY2(answerer.unexpected().isEmpty(), qUtf8Printable(answerer.unexpected().join(u'|')));
    QCOMPARE(answerer.pendingAnswers(), 0);
    QCOMPARE(ReadWholeFile(folder.filePath(QStringLiteral("program.txt"))),
             ReadWholeFile(TestData("end-to-end-saved.nc")));

    const QList<ModalAnswerer::MessageBoxSeen> boxes = answerer.messageBoxes();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0].text, QStringLiteral("深さを入力して下さい"));
    QCOMPARE(boxes[0].title, QStringLiteral("穴加工"));
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes[1].text, QStringLiteral("デ－タ－を連結させます。次の加工工程を続けられます"));
    QCOMPARE(boxes[1].title, QStringLiteral("Tavrel"));
    QCOMPARE(boxes[1].icon, QMessageBox::NoIcon);

    const QList<ModalAnswerer::FileDialogSeen> dialogs = answerer.fileDialogs();
    QCOMPARE(dialogs.size(), 2);
    QCOMPARE(dialogs[0].mode, QFileDialog::AcceptOpen);
    QCOMPARE(dialogs[0].fileTypes,
             QStringList({"すべてのファイル(*.*)", "*.txt", "*.dnc", "*.nc", "*.csv"}));
    QCOMPARE(dialogs[1].mode, QFileDialog::AcceptSave);
    QCOMPARE(dialogs[1].fileTypes, QStringList({"テキストファイル(*.txt)", "*.dnc", "*.nc"}));
    QCOMPARE(dialogs[1].defaultSuffix, QStringLiteral("txt"));
}

// The check window opened from the menu "表示" follows the output box: a position typed without
// decimal points shows as one warning per tool, and a click on it puts the caret on its line.
void TavrelEndToEndTest::holeCheckThroughTheMenu()
{
    tavrel::HoleMachiningWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Type(window, QStringLiteral("Text6"), QStringLiteral("X50.Y-30.\nX80Y-30.\n"));
    Type(window, QStringLiteral("Text13"), QStringLiteral("-15"));
    Click(window, QStringLiteral("Command6"));

    QVERIFY(shared::testing::ChooseMenuItem(window, QStringLiteral("mnuView"),
                                            QStringLiteral("mnuHoleCheck")));
    auto* check = window.findChild<holecheck::HoleCheckWindow*>();
    QVERIFY(check);
    QVERIFY(QTest::qWaitForWindowExposed(check));
    QTRY_COMPARE(check->windowTitle(), QStringLiteral("穴位置の確認 — 穴 2、警告 1"));

    window.control<QCheckBox>(QStringLiteral("Check1")).setChecked(true);
    Type(window, QStringLiteral("Text23"), QStringLiteral("-12"));
    Click(window, QStringLiteral("Command6"));
    QTRY_COMPARE(check->windowTitle(), QStringLiteral("穴位置の確認 — 穴 4、警告 2"));

    auto* warnings = check->findChild<QListView*>(QStringLiteral("warnings"));
    const QRect second = warnings->visualRect(warnings->model()->index(1, 0));
    QTest::mouseClick(warnings->viewport(), Qt::LeftButton, {}, second.center());
    int line = -1;
    int index = -1;
    window.control<shared::TextBox>(QStringLiteral("Text1")).getCursorPosition(&line, &index);
    QCOMPARE(line, 19); // the second tool's X80Y-30., line 20

    QVERIFY(shared::testing::ChooseMenuItem(window, QStringLiteral("mnuView"),
                                            QStringLiteral("mnuHoleCheck")));
    QCOMPARE(window.findChildren<holecheck::HoleCheckWindow*>(), QList({check}));
}

// "DXF図面から穴位置を読み込む..." from the menu "ファイル": the open dialog offers DXF drawings,
// the import window shows the drawing's holes, and its OK fills the position box.
void TavrelEndToEndTest::dxfImportThroughTheMenu()
{
    tavrel::HoleMachiningWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    dxfimport::testing::ImportThroughTheMenu(window, QStringLiteral(DXF_TEST_DATA "/plate-mm.dxf"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(shared::testing::TextOf(window, QStringLiteral("Text6")),
             QStringLiteral("X50.Y-30.\r\nX80.Y-30.\r\nX12.5Y0.\r\nX100.Y40.\r\nX0.Y20.\r\n"));
}

// "穴パターンを追加..." from the menu "編集": OK writes the pattern's lines into the position box.
void TavrelEndToEndTest::patternThroughTheMenu()
{
    tavrel::HoleMachiningWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    pattern::testing::AddPatternThroughTheMenu(window);
}

QTEST_MAIN(TavrelEndToEndTest)
#include "EndToEndTest.moc"
