// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "dxfimport/DxfImportWindow.h"
#include "dxfimport/DxfImporter.h"
#include "shared/Operations.h"
#include "shared/QtModal.h"
#include "shared/ToolWindow.h"
#include "shared/testing/ModalAnswerer.h"

#include "dxf/DxfReader.h"
#include "holecheck/HoleCheckView.h"
#include "shared/App.h"
#include "shared/TextBox.h"
#include "shared/TextFiles.h"
#include "shared/testing/FormDriver.h"
#include "shared/testing/ScriptedModal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <atomic>
#include <functional>
#include <future>
#include <new>
#include <stdexcept>

using dxfimport::DxfImportWindow;
using shared::TextBox;
using shared::testing::ScriptedFileDialog;
using shared::testing::ScriptedMessageBoxes;
using shared::testing::Visible;

namespace {

QString TestData(const char* name)
{
    return QStringLiteral(DXFIMPORT_TEST_DATA "/") + QString::fromLatin1(name);
}

// The box text of plate-mm.dxf as first chosen: every diameter on the visible layers, the
// counterbore at X50.Y-30. once, the point and the hidden layer left out.
const QString kPlate =
    QStringLiteral("X50.Y-30.\r\nX80.Y-30.\r\nX12.5Y0.\r\nX100.Y40.\r\nX0.Y20.\r\n");
// Differs from every list the tests expect from an import, so an untouched box cannot pass for a
// filled one.
const QString kTyped = QStringLiteral("X1.Y1.\r\n");

// The window's rows, by the start of their text.
QListWidgetItem* Row(DxfImportWindow& window, const char* list, const QString& starts)
{
    auto* widget = window.findChild<QListWidget*>(QString::fromLatin1(list));
    for (int row = 0; widget && row < widget->count(); ++row) {
        // The start must tell rows apart: 穴 finds the row of that layer and passes over ABC穴,
        // which only ends in it. The first match wins.
        if (widget->item(row)->text().startsWith(starts))
            return widget->item(row);
    }
    return nullptr;
}

QStringList Rows(DxfImportWindow& window, const char* list)
{
    QStringList rows;
    auto* widget = window.findChild<QListWidget*>(QString::fromLatin1(list));
    for (int row = 0; row < widget->count(); ++row) {
        rows << widget->item(row)->text() + (widget->item(row)->checkState() == Qt::Checked
                                                 ? QStringLiteral(" [x]")
                                                 : QStringLiteral(" [ ]"));
    }
    return rows;
}

QString LabelText(DxfImportWindow& window, const char* name)
{
    return window.findChild<QLabel*>(QString::fromLatin1(name))->text();
}

void ClickRadio(DxfImportWindow& window, const char* name)
{
    auto* button = window.findChild<QAbstractButton*>(QString::fromLatin1(name));
    QVERIFY(button);
    // On the round mark: the button takes clicks on its mark and caption only.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// Runs act on the import window once it is up, then closes it unless act did.
void WhenTheWindowShows(QObject& context, std::function<void(DxfImportWindow&)> act)
{
    QTimer::singleShot(0, &context, [act = std::move(act)] {
        auto* window = qobject_cast<DxfImportWindow*>(QApplication::activeModalWidget());
        if (!window)
            return;
        act(*window);
        if (window->isVisible())
            window->reject();
    });
}

// An operator's window with its position box, and the import run through the dialog seam; the
// import window, modal, gets `act` once it is up.
struct Fixture {
    Fixture()
    {
        owner.resize(400, 300);
        box = new TextBox(&owner);
        box->setText(kTyped);
    }

    // True when the import window showed.
    bool import(const QString& path, std::function<void(DxfImportWindow&)> act)
    {
        bool shown = false;
        WhenTheWindowShows(owner, [&](DxfImportWindow& window) {
            shown = true;
            act(window);
        });
        dialog.answer(path);
        dxfimport::ImportDxf(dialog, boxes, *box, &owner);
        return shown;
    }

    QWidget owner;
    TextBox* box = nullptr;
    ScriptedFileDialog dialog;
    ScriptedMessageBoxes boxes;
};

// Until the window shows the list of the newest choice.
void Settle(DxfImportWindow& window)
{
    QTRY_VERIFY_WITH_TIMEOUT(!window.isChoosing(), 10000);
}

// An ASCII drawing of the header variables, blocks and entities given, one group code and one
// value a line, written into folder.
QString WriteDrawing(const QTemporaryDir& folder, const char* name, const QByteArray& header,
                     const QByteArray& entities, const QByteArray& blocks = {})
{
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("0\nSECTION\n2\nHEADER\n" + header + "0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n" + blocks +
               "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n");
    return path;
}

dxf::Drawing Plate()
{
    const auto bytes = shared::ReadFileBytes(TestData("plate-mm.dxf"), dxfimport::kMaxDxfBytes);
    return bytes ? dxf::ReadDxf(*bytes).value_or(dxf::Drawing{}) : dxf::Drawing{};
}

void Ok(DxfImportWindow& window)
{
    Settle(window);
    auto* ok = window.findChild<QPushButton*>(QStringLiteral("okButton"));
    QVERIFY(ok && ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
}

} // namespace

class DxfImportWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void firstChoice();
    void choicesChangeTheList_data();
    void choicesChangeTheList();
    void originAndOrder_data();
    void originAndOrder();
    void aClickedHoleIsTheOrigin();
    void unitsWhereTheDrawingSaysNone();
    void cancelChangesNothing();
    void nothingChosenCannotBeOk();
    void unitsTheListDoesNotOffer_data();
    void unitsTheListDoesNotOffer();
    void whatIsLeftOutIsNamed_data();
    void whatIsLeftOutIsNamed();
    void aFailingChoiceIsTold_data();
    void aFailingChoiceIsTold();
    void theNewestChoiceWins();
    void failures_data();
    void failures();
    void overTheSizeLimit();
    void filesOfManyPieces_data();
    void filesOfManyPieces();
    void layerNames_data();
    void layerNames();
    void okIsOneUndoStep();
    void importAgainKeepsTheChoices();
    void importAgainAsksWhenTheDrawingChanged();
    void anotherDrawingAsksForIt();
    void saveNeverProposesTheDrawing_data();
    void saveNeverProposesTheDrawing();
    void windowFitsTheScreenAndClosesWithEsc();
};

void DxfImportWindowTest::initTestCase()
{
    // The check and import windows keep their places in a test folder, not the user's.
    QStandardPaths::setTestModeEnabled(true);
    shared::SetUpApplication(*qApp, QStringLiteral("Tavrel"));
}

void DxfImportWindowTest::firstChoice()
{
    Fixture fixture;
    QStringList diameters, layers;
    QString title, count, size;
    bool unitsEnabled = true;
    QString unit;
    QVERIFY(fixture.import(TestData("plate-mm.dxf"), [&](DxfImportWindow& window) {
        title = window.windowTitle();
        diameters = Rows(window, "diameterList");
        layers = Rows(window, "layerList");
        count = LabelText(window, "positionCount");
        size = LabelText(window, "drawingSize");
        auto* units = window.findChild<QComboBox*>(QStringLiteral("unitChoice"));
        unitsEnabled = units->isEnabled();
        unit = units->currentText();
        Ok(window);
    }));
    QCOMPARE(title, QStringLiteral("plate-mm.dxf - DXF図面から穴位置を読み込む"));
    QCOMPARE(diameters,
             QStringList({"φ6.6　4 個 [x]", "φ10　2 個 [x]", "φ11　1 個 [x]", "点　1 個 [ ]"}));
    QCOMPARE(layers,
             QStringList({"穴　6 個 [x]", "ABC穴　1 個 [x]", "HIDDEN　1 個（非表示） [ ]"}));
    QCOMPARE(count, QStringLiteral("穴位置 5 個（X 0～100 mm、Y -30～40 mm）"));
    QCOMPARE(size, QStringLiteral("穴の範囲（中心間）：幅 200 mm × 高さ 230 mm"));
    QVERIFY(!unitsEnabled);
    QCOMPARE(unit, QStringLiteral("mm"));
    QCOMPARE(Visible(fixture.box->text()), Visible(kPlate));
    QVERIFY(fixture.boxes.shown().isEmpty());
    QCOMPARE(fixture.dialog.filter(),
             QStringLiteral("DXF図面 (*.dxf)|*.dxf|すべてのファイル (*.*)|*.*"));
}

void DxfImportWindowTest::choicesChangeTheList_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("text");

    QTest::newRow("a diameter left out") << "diameterList"
                                         << "φ10"
                                         << "穴位置 3 個"
                                         << "X50.Y-30.\r\nX80.Y-30.\r\nX100.Y40.\r\n";
    QTest::newRow("the counterbore's other diameter keeps its position")
        << "diameterList"
        << "φ6.6"
        << "穴位置 3 個"
        << "X50.Y-30.\r\nX12.5Y0.\r\nX0.Y20.\r\n";
    QTest::newRow("the points chosen") << "diameterList"
                                       << "点"
                                       << "穴位置 6 個"
                                       << "X50.Y-30.\r\nX80.Y-30.\r\nX12.5Y0.\r\nX100.Y40.\r\n"
                                          "X5.Y5.\r\nX0.Y20.\r\n";
    QTest::newRow("a layer left out") << "layerList"
                                      << "穴"
                                      << "穴位置 1 個"
                                      << "X100.Y40.\r\n";
    QTest::newRow("a hidden layer brought back")
        << "layerList"
        << "HIDDEN"
        << "穴位置 6 個"
        << "X50.Y-30.\r\nX80.Y-30.\r\nX12.5Y0.\r\nX100.Y40.\r\nX200.Y200.\r\nX0.Y20.\r\n";
}

void DxfImportWindowTest::choicesChangeTheList()
{
    QFETCH(QString, list);
    QFETCH(QString, row);
    QFETCH(QString, count);
    QFETCH(QString, text);
    Fixture fixture;
    QString counted;
    QVERIFY(fixture.import(TestData("plate-mm.dxf"), [&](DxfImportWindow& window) {
        QListWidgetItem* item = Row(window, list.toLatin1().constData(), row);
        QVERIFY(item);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        Settle(window);
        counted = LabelText(window, "positionCount");
        Ok(window);
    }));
    QVERIFY2(counted.startsWith(count), qUtf8Printable(counted));
    QCOMPARE(Visible(fixture.box->text()), Visible(text));
}

void DxfImportWindowTest::originAndOrder_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("the drawing's origin, as drawn") << "originDrawing" << kPlate;
    // Subtracts the lowest X and the lowest Y of the chosen holes, 0 and -30, so Y-30. becomes Y0.
    // and Y40. becomes Y70. The two need not come from one hole: here they belong to X0.Y20. and
    // X50.Y-30.
    QTest::newRow("the lower left of the chosen holes")
        << "originLowerLeft"
        << "X50.Y0.\r\nX80.Y0.\r\nX12.5Y30.\r\nX100.Y70.\r\nX0.Y50.\r\n";
    QTest::newRow("as drawn") << "orderAsDrawn" << kPlate;
    QTest::newRow("in rows") << "orderRows"
                             << "X50.Y-30.\r\nX80.Y-30.\r\nX12.5Y0.\r\nX0.Y20.\r\nX100.Y40.\r\n";
    // From X12.5Y0. the nearest hole is X0.Y20., about 23.6 mm away against 48.0 to X50.Y-30. The
    // whole path is about 197 mm long, where the drawn order takes 302.
    QTest::newRow("a short path")
        << "orderShortPath"
        << "X12.5Y0.\r\nX0.Y20.\r\nX50.Y-30.\r\nX80.Y-30.\r\nX100.Y40.\r\n";
}

void DxfImportWindowTest::originAndOrder()
{
    QFETCH(QString, button);
    QFETCH(QString, text);
    Fixture fixture;
    QVERIFY(fixture.import(TestData("plate-mm.dxf"), [&](DxfImportWindow& window) {
        ClickRadio(window, button.toLatin1().constData());
        Ok(window);
    }));
    QCOMPARE(Visible(fixture.box->text()), Visible(text));
}

void DxfImportWindowTest::aClickedHoleIsTheOrigin()
{
    Fixture fixture;
    bool holeChoiceAtFirst = true;
    QString count, tip, holeTip;
    QVERIFY(fixture.import(TestData("plate-mm.dxf"), [&](DxfImportWindow& window) {
        auto* choice = window.findChild<QAbstractButton*>(QStringLiteral("originHole"));
        holeChoiceAtFirst = choice->isEnabled();
        tip = choice->toolTip();
        auto* view = window.findChild<holecheck::HoleCheckView*>(QStringLiteral("dxfView"));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseMove(view, view->pixelOf({80, -30}));
        QTRY_VERIFY(QToolTip::isVisible());
        holeTip = QToolTip::text();
        QTest::mouseClick(view, Qt::LeftButton, {}, view->pixelOf({80, -30}));
        QVERIFY(choice->isChecked());
        Settle(window);
        count = LabelText(window, "positionCount");
        Ok(window);
    }));
    QVERIFY(!holeChoiceAtFirst);
    // Greyed at first, the choice says how it comes alive.
    QCOMPARE(tip, QStringLiteral("図の穴をクリックすると、その穴が原点になります。"));
    QCOMPARE(holeTip, QStringLiteral("φ6.6　レイヤ「穴」\nX 80 mm　Y -30 mm"));
    QCOMPARE(count, QStringLiteral("穴位置 5 個（X -80～20 mm、Y 0～70 mm）"));
    QCOMPARE(Visible(fixture.box->text()),
             Visible("X-30.Y0.\r\nX0.Y0.\r\nX-67.5Y30.\r\nX20.Y70.\r\nX-80.Y50.\r\n"));
}

// Without $INSUNITS the operator chooses, millimetres first; the sizes follow the choice.
void DxfImportWindowTest::unitsWhereTheDrawingSaysNone()
{
    Fixture fixture;
    QStringList units;
    QString first, size, diameter;
    QVERIFY(fixture.import(TestData("plate-unitless.dxf"), [&](DxfImportWindow& window) {
        auto* choice = window.findChild<QComboBox*>(QStringLiteral("unitChoice"));
        QVERIFY(choice->isEnabled());
        for (int i = 0; i < choice->count(); ++i)
            units << choice->itemText(i);
        first = choice->currentText();
        choice->setCurrentIndex(choice->findText(QStringLiteral("インチ")));
        Settle(window);
        size = LabelText(window, "drawingSize");
        diameter = Rows(window, "diameterList").first();
        Ok(window);
    }));
    QCOMPARE(units, QStringList({"mm", "cm", "m", "インチ"}));
    QCOMPARE(first, QStringLiteral("mm"));
    QCOMPARE(size, QStringLiteral("穴の範囲（中心間）：幅 5080.003 mm × 高さ 5842 mm"));
    QCOMPARE(diameter, QStringLiteral("φ167.64　4 個 [x]"));
    QCOMPARE(
        Visible(fixture.box->text()),
        Visible("X1270.Y-762.\r\nX2032.Y-762.\r\nX317.5Y0.\r\nX2540.Y1016.\r\nX-0.003Y508.\r\n"));
}

void DxfImportWindowTest::cancelChangesNothing()
{
    Fixture fixture;
    QVERIFY(fixture.import(TestData("plate-mm.dxf"), [&](DxfImportWindow& window) {
        ClickRadio(window, "orderShortPath");
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cancelButton")),
                          Qt::LeftButton);
    }));
    QCOMPARE(fixture.box->text(), kTyped);
    QVERIFY(fixture.boxes.shown().isEmpty());

    // Nor does a cancelled file dialog show the window.
    fixture.dialog.cancel();
    // Called directly, as fixture.import would script an answer for the file dialog. No timer
    // waits here, so a window that did open would hold the test in its modal loop.
    dxfimport::ImportDxf(fixture.dialog, fixture.boxes, *fixture.box, &fixture.owner);
    QCOMPARE(fixture.box->text(), kTyped);
    QVERIFY(fixture.boxes.shown().isEmpty());
}

void DxfImportWindowTest::nothingChosenCannotBeOk()
{
    Fixture fixture;
    bool okEnabled = true;
    QString count;
    QVERIFY(fixture.import(TestData("plate-mm.dxf"), [&](DxfImportWindow& window) {
        for (const char* layer : {"穴", "ABC"})
            Row(window, "layerList", QString::fromUtf8(layer))->setCheckState(Qt::Unchecked);
        Settle(window);
        okEnabled = window.findChild<QPushButton*>(QStringLiteral("okButton"))->isEnabled();
        count = LabelText(window, "positionCount");
    }));
    QVERIFY(!okEnabled);
    QCOMPARE(count, QStringLiteral("穴位置 0 個"));
    QCOMPARE(fixture.box->text(), kTyped);
}

// A unit that the drawing names is used, named, whether the list offers it or not; a number that
// is no unit lets the operator choose.
void DxfImportWindowTest::unitsTheListDoesNotOffer_data()
{
    QTest::addColumn<QByteArray>("insunits");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("text");
    QTest::newRow("feet") << QByteArray("2") << "フィート" << false << "図面の単位はフィートです。"
                          << "X304.8Y-609.6\r\n";
    QTest::newRow("microns") << QByteArray("13") << "ミクロン" << false
                             << "図面の単位はミクロンです。"
                             << "X0.001Y-0.002\r\n";
    QTest::newRow("decimetres") << QByteArray("14") << "デシメートル" << false
                                << "図面の単位はデシメートルです。"
                                << "X100.Y-200.\r\n";
    QTest::newRow("inches, which the list offers")
        << QByteArray("1") << "インチ" << false << "図面に書かれた単位です。"
        << "X25.4Y-50.8\r\n";
    QTest::newRow("a number that is no unit")
        << QByteArray("99") << "mm" << true
        << "図面の単位（$INSUNITS "
           "99）はわかりません。「穴の範囲」が実物と合う単位を選んでください。"
        << "X1.Y-2.\r\n";
}

void DxfImportWindowTest::unitsTheListDoesNotOffer()
{
    QFETCH(QByteArray, insunits);
    QFETCH(QString, unit);
    QFETCH(bool, chosen);
    QFETCH(QString, note);
    QFETCH(QString, text);
    const QTemporaryDir folder;
    const QString path = WriteDrawing(folder, "units.dxf", "9\n$INSUNITS\n70\n" + insunits + "\n",
                                      "0\nCIRCLE\n8\n0\n10\n1\n20\n-2\n40\n0.25\n");
    Fixture fixture;
    QString shownUnit, shownNote;
    bool enabled = false;
    QVERIFY(fixture.import(path, [&](DxfImportWindow& window) {
        auto* units = window.findChild<QComboBox*>(QStringLiteral("unitChoice"));
        shownUnit = units->currentText();
        enabled = units->isEnabled();
        shownNote = LabelText(window, "unitNote");
        Ok(window);
    }));
    QCOMPARE(shownUnit, unit);
    QCOMPARE(enabled, chosen);
    QCOMPARE(shownNote, note);
    QCOMPARE(Visible(fixture.box->text()), Visible(text));
}

// What the reader leaves out is counted and named for what it counts. A circle at 1e308 inches
// is infinitely far in millimetres, and two at ±1e308 mm are further apart than a double
// reaches: left out, the others imported. An array of copies of a block too many to expand
// leaves out the insert.
void DxfImportWindowTest::whatIsLeftOutIsNamed_data()
{
    QTest::addColumn<QByteArray>("blocks");
    QTest::addColumn<QByteArray>("entities");
    QTest::addColumn<QString>("leftOut");
    QTest::addColumn<QString>("text");
    QTest::newRow("positions beyond any machine")
        << QByteArray()
        << QByteArray("0\nCIRCLE\n8\n0\n10\n1e308\n20\n0\n40\n0.25\n"
                      "0\nCIRCLE\n8\n0\n10\n-4e7\n20\n0\n40\n0.25\n"
                      "0\nCIRCLE\n8\n0\n10\n1\n20\n1\n40\n0.25\n")
        << "除外した図形：座標か大きさが数値でないか大きすぎる図形 2 個"
        << "X25.4Y25.4\r\n";
    // A million copies of a block that inserts an empty one: three steps each.
    QTest::newRow("an array too large to expand")
        << QByteArray("0\nBLOCK\n2\nE\n10\n0\n20\n0\n0\nENDBLK\n"
                      "0\nBLOCK\n2\nC\n10\n0\n20\n0\n0\nINSERT\n2\nE\n10\n0\n20\n0\n0\nENDBLK\n")
        << QByteArray("0\nCIRCLE\n8\n0\n10\n1\n20\n1\n40\n0.25\n"
                      "0\nINSERT\n2\nC\n10\n0\n20\n0\n70\n1000\n71\n1000\n44\n1\n45\n1\n")
        << "除外した図形：数が多すぎて展開しきれなかったブロックの挿入 1 個"
        << "X25.4Y25.4\r\n";
}

void DxfImportWindowTest::whatIsLeftOutIsNamed()
{
    QFETCH(QByteArray, blocks);
    QFETCH(QByteArray, entities);
    QFETCH(QString, leftOut);
    QFETCH(QString, text);
    const QTemporaryDir folder;
    const QString path =
        WriteDrawing(folder, "left-out.dxf", "9\n$INSUNITS\n70\n1\n", entities, blocks);
    Fixture fixture;
    QString shown;
    QVERIFY(fixture.import(path, [&](DxfImportWindow& window) {
        ClickRadio(window, "orderShortPath");
        shown = LabelText(window, "leftOut");
        Ok(window);
    }));
    QCOMPARE(shown, leftOut);
    QCOMPARE(Visible(fixture.box->text()), Visible(text));
    QVERIFY(fixture.boxes.shown().isEmpty());
}

// Where the work of a choice fails, the window says so naming the file, offers no OK, and the
// position box keeps its text.
void DxfImportWindowTest::aFailingChoiceIsTold_data()
{
    QTest::addColumn<bool>("memory");
    QTest::addColumn<QString>("message");
    QTest::newRow("out of memory")
        << true
        << "メモリが不足しているため、「plate-mm.dxf」の穴位置を求められません"
           "でした。選ぶ穴を減らすか、キャンセルしてください。";
    QTest::newRow("any other failure") << false
                                       << "「plate-mm.dxf」の穴位置を求められませんでした。"
                                          "選び方を変えるか、キャンセルしてください。";
}

void DxfImportWindowTest::aFailingChoiceIsTold()
{
    QFETCH(bool, memory);
    QFETCH(QString, message);
    const dxf::Drawing drawing = Plate();
    QVERIFY(!drawing.candidates.empty());
    ScriptedMessageBoxes boxes;
    std::atomic<int> calls = 0;
    DxfImportWindow window(drawing, TestData("plate-mm.dxf"), boxes, nullptr,
                           [&](const dxfimport::Choosing& choosing) {
                               if (calls++ > 0) {
                                   if (memory)
                                       throw std::bad_alloc();
                                   throw std::length_error("vector::_M_default_append");
                               }
                               return dxf::ChoosePositions(drawing, *choosing.grouping,
                                                           choosing.choice, choosing.request);
                           });
    auto* ok = window.findChild<QPushButton*>(QStringLiteral("okButton"));
    QVERIFY(ok->isEnabled());
    ClickRadio(window, "orderShortPath");
    Settle(window);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().text, message);
    QCOMPARE(boxes.shown().first().style, shared::kMessageStop);
    QVERIFY(!ok->isEnabled());
    QCOMPARE(LabelText(window, "positionCount"), QStringLiteral("穴位置 0 個"));
}

// A choice made while the list of the one before is still being worked out: the window takes
// it at once, and only the newest list is shown.
void DxfImportWindowTest::theNewestChoiceWins()
{
    const dxf::Drawing drawing = Plate();
    QVERIFY(!drawing.candidates.empty());
    ScriptedMessageBoxes boxes;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> calls = 0;
    DxfImportWindow window(drawing, TestData("plate-mm.dxf"), boxes, nullptr,
                           [&](const dxfimport::Choosing& choosing) {
                               if (calls++ == 1)
                                   released.wait(); // the first choice of the operator's
                               return dxf::ChoosePositions(drawing, *choosing.grouping,
                                                           choosing.choice, choosing.request);
                           });
    const QString first = LabelText(window, "positionCount");
    ClickRadio(window, "orderShortPath");
    QTRY_COMPARE(calls.load(), 2);
    QVERIFY(window.isChoosing());
    QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("okButton"))->isEnabled());
    // The window is not held: the next choice goes in while the first is worked out.
    Row(window, "diameterList", QStringLiteral("φ10"))->setCheckState(Qt::Unchecked);
    QCOMPARE(LabelText(window, "positionCount"), first);
    release.set_value();
    Settle(window);
    QCOMPARE(calls.load(), 3);
    // The short path without the diameter of 10 mm.
    QCOMPARE(Visible(QString::fromStdString(window.positionText())),
             Visible("X50.Y-30.\r\nX80.Y-30.\r\nX100.Y40.\r\n"));
    QVERIFY(boxes.shown().isEmpty());
}

void DxfImportWindowTest::failures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    const auto named = [](const char* file, const char* reason) {
        return QStringLiteral("ファイル「%1」を読み込めませんでした。\n理由：%2")
            .arg(QDir::toNativeSeparators(TestData(file)), QString::fromUtf8(reason));
    };
    QTest::newRow("a DWG file")
        << "drawing.dwg"
        << named("drawing.dwg",
                 "DWG形式のファイルです。CADでDXF形式で保存し直してから読み込んでください。");
    QTest::newRow("not a drawing")
        << "not-a-drawing.dxf"
        << named("not-a-drawing.dxf",
                 "DXF形式ではありません。穴位置のリストなら「開く」で読み込んでください。");
    QTest::newRow("cut short")
        << "cut-short.dxf"
        << named("cut-short.dxf",
                 "ファイルが62行目で途切れています。CADで保存し直してから読み込んでください。");
    QTest::newRow("empty") << "empty.dxf" << named("empty.dxf", "ファイルが空です。");
    QTest::newRow("no circle") << "no-circle.dxf"
                               << named("no-circle.dxf",
                                        "モデル空間に円も点もありません。ペーパー空間だけに描かれて"
                                        "いないか確認してください。");
    QTest::newRow("missing") << "missing.dxf"
                             << "ファイル「" + QDir::toNativeSeparators(TestData("missing.dxf")) +
                                    "」を読み込めませんでした。\n理由：ファイルが見つかりません。";
}

void DxfImportWindowTest::failures()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    Fixture fixture;
    QVERIFY(!fixture.import(TestData(file.toLatin1().constData()), [](DxfImportWindow&) {}));
    QCOMPARE(fixture.box->text(), kTyped);
    QCOMPARE(fixture.boxes.shown().size(), 1);
    QVERIFY2(fixture.boxes.shown().first().text.startsWith(message),
             qUtf8Printable(fixture.boxes.shown().first().text));
    QCOMPARE(fixture.boxes.shown().first().style, shared::kMessageStop);
}

// A sparse file: its size is over the limit without the disk holding it.
void DxfImportWindowTest::overTheSizeLimit()
{
    QTemporaryDir folder;
    QFile big(folder.filePath("big.dxf"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    QVERIFY(big.resize(dxfimport::kMaxDxfBytes + 1));
    big.close();
    Fixture fixture;
    QVERIFY(!fixture.import(big.fileName(), [](DxfImportWindow&) {}));
    QCOMPARE(fixture.box->text(), kTyped);
    QCOMPARE(fixture.boxes.shown().size(), 1);
    const QString text = fixture.boxes.shown().first().text;
    QVERIFY2(text.contains(QDir::toNativeSeparators(big.fileName())) &&
                 text.contains(QStringLiteral("ファイルが大きすぎます（")) &&
                 text.contains(QLocale(QLocale::English).toString(dxfimport::kMaxDxfBytes)),
             qUtf8Printable(text));
}

void DxfImportWindowTest::filesOfManyPieces_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason"); // empty: the drawing is read
    // Megabytes: the file is read a piece of about one at a time.
    const QByteArray comment(3 << 20, 'c'), blank = QByteArray("  \r\n").repeated(1 << 20);
    QTest::newRow("a comment across the pieces")
        << QByteArray("0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\n"
                      "ENTITIES\n999\n" +
                      comment +
                      "\n0\nCIRCLE\n8\nHOLES\n10\n50\n20\n-30\n40\n3\n0\nENDSEC\n0\nEOF\n")
        << QString();
    QTest::newRow("blank in every piece") << blank << QStringLiteral("ファイルが空です。");
    const QString notDxf =
        QStringLiteral("DXF形式ではありません。穴位置のリストなら「開く」で読み込んでください。");
    QTest::newRow("blank but for the first piece") << "x" + blank << notDxf;
    QTest::newRow("blank but for the last piece") << blank + "x" << notDxf;
}

// Each piece of the file counts: what lies across pieces is read, and a file is blank only when
// every piece is.
void DxfImportWindowTest::filesOfManyPieces()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pieces.dxf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    Fixture fixture;
    const bool shown = fixture.import(path, [](DxfImportWindow& window) { Ok(window); });
    QCOMPARE(shown, reason.isEmpty());
    if (reason.isEmpty()) {
        QVERIFY(fixture.boxes.shown().isEmpty());
        QCOMPARE(fixture.box->text(), QStringLiteral("X50.Y-30.\r\n"));
        return;
    }
    QCOMPARE(fixture.box->text(), kTyped);
    QCOMPARE(fixture.boxes.shown().size(), 1);
    QVERIFY2(fixture.boxes.shown().first().text.endsWith(reason),
             qUtf8Printable(fixture.boxes.shown().first().text));
}

void DxfImportWindowTest::layerNames_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("name");
    const int cp932 = static_cast<int>(dxf::NameEncoding::Cp932);
    const int utf8 = static_cast<int>(dxf::NameEncoding::Utf8);
    QTest::newRow("code page 932") << QByteArray("\x8C\x8A") << cp932 << "穴";
    // 表 ends in the byte of a backslash: only decoded text shows where an escape starts.
    QTest::newRow("code page 932 then an escape")
        << QByteArray("\x95\x5C\\U+7A74") << cp932 << "表穴";
    QTest::newRow("UTF-8") << QByteArray("\xE7\xA9\xB4") << utf8 << "穴";
    // The B is itself a hex digit, so the escape has to stop after four digits, 7a74, which may be
    // lower case.
    QTest::newRow("UTF-8 with an escape") << QByteArray("A\\U+7a74B") << utf8 << "A穴B";
    // Two digits are too few for an escape, so the name keeps all its characters, the backslash
    // included.
    QTest::newRow("a malformed escape stays") << QByteArray("A\\U+7A") << utf8 << "A\\U+7A";
}

void DxfImportWindowTest::layerNames()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(QString, name);
    const dxf::Layer layer{bytes.toStdString(), true};
    QCOMPARE(dxfimport::LayerName(layer, static_cast<dxf::NameEncoding>(encoding)), name);
}

namespace {

// A copy of plate-mm.dxf in folder, which a test may change.
QString PlateCopy(const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("plate.dxf"));
    QFile::copy(TestData("plate-mm.dxf"), path);
    return path;
}

} // namespace

// OK replaces the box in one step that 元に戻す (Ctrl+Z) takes back whole.
void DxfImportWindowTest::okIsOneUndoStep()
{
    Fixture fixture;
    QVERIFY(fixture.import(TestData("plate-mm.dxf"), Ok));
    QCOMPARE(fixture.box->text(), kPlate);
    fixture.box->setFocus();
    QTest::keyClick(fixture.box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(fixture.box->text(), kTyped);
}

// F8 again: the same drawing without the dialog, as it was left, the diameter imported marked.
void DxfImportWindowTest::importAgainKeepsTheChoices()
{
    QTemporaryDir folder;
    const QString path = PlateCopy(folder);
    Fixture fixture;
    dxfimport::DxfImporter importer(&fixture.dialog, fixture.boxes, *fixture.box, &fixture.owner);
    fixture.dialog.answer(path);
    WhenTheWindowShows(fixture.owner, [](DxfImportWindow& window) {
        Settle(window);
        for (const char* other : {"φ10", "φ11"})
            Row(window, "diameterList", QString::fromUtf8(other))->setCheckState(Qt::Unchecked);
        ClickRadio(window, "orderRows");
        Ok(window);
    });
    importer.importAgain();
    QCOMPARE(fixture.box->text(), QStringLiteral("X50.Y-30.\r\nX80.Y-30.\r\nX100.Y40.\r\n"));

    QStringList diameters;
    bool rows = false;
    WhenTheWindowShows(fixture.owner, [&](DxfImportWindow& window) {
        Settle(window);
        diameters = Rows(window, "diameterList");
        rows = window.findChild<QAbstractButton*>(QStringLiteral("orderRows"))->isChecked();
    });
    importer.importAgain();
    QCOMPARE(diameters, QStringList({"φ6.6　4 個　取込済 [x]", "φ10　2 個 [ ]", "φ11　1 個 [ ]",
                                     "点　1 個 [ ]"}));
    QVERIFY(rows);
    QCOMPARE(fixture.dialog.calls().size(), 2); // its filter and one open, the first time only
}

void DxfImportWindowTest::importAgainAsksWhenTheDrawingChanged()
{
    QTemporaryDir folder;
    const QString path = PlateCopy(folder);
    Fixture fixture;
    dxfimport::DxfImporter importer(&fixture.dialog, fixture.boxes, *fixture.box, &fixture.owner);
    fixture.dialog.answer(path);
    WhenTheWindowShows(fixture.owner, Ok);
    importer.importAgain();
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    file.write("\n");
    file.close();
    fixture.dialog.cancel();
    importer.importAgain();
    QCOMPARE(fixture.dialog.pendingAnswers(), 0); // asked again
    QCOMPARE(fixture.box->text(), kPlate);
}

void DxfImportWindowTest::anotherDrawingAsksForIt()
{
    Fixture fixture;
    dxfimport::DxfImporter importer(&fixture.dialog, fixture.boxes, *fixture.box, &fixture.owner);
    fixture.dialog.answer(TestData("plate-mm.dxf"));
    fixture.dialog.answer(TestData("plate-unitless.dxf"));
    QString second;
    WhenTheWindowShows(fixture.owner, [&](DxfImportWindow& window) {
        auto* other = window.findChild<QPushButton*>(QStringLiteral("otherButton"));
        QVERIFY(other && other->isVisible());
        WhenTheWindowShows(fixture.owner,
                           [&](DxfImportWindow& next) { second = next.windowTitle(); });
        QTest::mouseClick(other, Qt::LeftButton);
    });
    importer.importAgain();
    QCOMPARE(second, QStringLiteral("plate-unitless.dxf - DXF図面から穴位置を読み込む"));
    QCOMPARE(fixture.dialog.pendingAnswers(), 0);
    QCOMPARE(fixture.box->text(), kTyped);
}

void DxfImportWindowTest::saveNeverProposesTheDrawing_data()
{
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<QString>("button"); // empty: the drawing cannot be read
    QTest::newRow("OK") << "plate-mm.dxf"
                        << "okButton";
    QTest::newRow("キャンセル") << "plate-mm.dxf"
                                << "cancelButton";
    QTest::newRow("a failure") << "not-a-drawing.dxf" << QString();
}

// The import asks through a dialog of its own, "DXF図面を開く": the window's dialog, which "開く"
// and "保存" share, proposes the folder and name it had, never the drawing, which a save would
// replace without a question.
void DxfImportWindowTest::saveNeverProposesTheDrawing()
{
    QFETCH(QString, drawing);
    QFETCH(QString, button);
    QTemporaryDir folder;
    QWidget owner;
    auto* box = new TextBox(&owner);
    ScriptedMessageBoxes boxes;
    shared::QtFileDialog windowDialog(&owner);
    windowDialog.dialog()->setDirectory(folder.path());
    QMenu menu;
    QAction& item = dxfimport::AddDxfImportItem(menu, owner, boxes, *box);

    shared::testing::ModalAnswerer answerer;
    answerer.answerFileDialog(TestData(drawing.toLatin1().constData()));
    if (!button.isEmpty()) {
        answerer.answerWindow([&](QDialog& window) {
            Settle(static_cast<DxfImportWindow&>(window));
            QTest::mouseClick(window.findChild<QPushButton*>(button), Qt::LeftButton);
        });
    }
    item.trigger();
    answerer.answerFileDialog(folder.filePath(QStringLiteral("prog.txt")));
    QVERIFY(shared::SaveProgramText(windowDialog, boxes, QStringLiteral("X1.")));

    QVERIFY2(answerer.unexpected().isEmpty(), qUtf8Printable(answerer.unexpected().join(u'|')));
    const auto seen = answerer.fileDialogs();
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0].title, QStringLiteral("DXF図面を開く"));
    QCOMPARE(seen[1].mode, QFileDialog::AcceptSave);
    // The window's folder, and no name in it yet.
    QCOMPARE(QDir(seen[1].proposed).absolutePath(), QDir(folder.path()).absolutePath());
    QCOMPARE(boxes.shown().size(), button.isEmpty() ? 1 : 0);
}

void DxfImportWindowTest::windowFitsTheScreenAndClosesWithEsc()
{
    QFile::remove(shared::WindowPlacesPath());
    Fixture fixture;
    QRect frame;
    QVERIFY(fixture.import(TestData("plate-mm.dxf"), [&](DxfImportWindow& window) {
        frame = window.frameGeometry();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }));
    QVERIFY2(QGuiApplication::primaryScreen()->availableGeometry().contains(frame),
             qPrintable(QStringLiteral("%1 × %2").arg(frame.width()).arg(frame.height())));
    QCOMPARE(fixture.box->text(), kTyped);
}

// Makes the application and runs the slots. Q_OBJECT stands in a .cpp here, so the moc output is
// included below; without it the class would lack its meta-object when linking.
QTEST_MAIN(DxfImportWindowTest)
#include "DxfImportWindowTest.moc"
