// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "pattern/HolePatternWindow.h"

#include "holecheck/HoleCheckView.h"
#include "shared/App.h"
#include "shared/TextBox.h"
#include "shared/testing/FormDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <functional>

using pattern::HolePatternWindow;
using shared::TextBox;
using shared::testing::Visible;

namespace {

// What the operator sets: "name=text" types text into a field (as typed keys, so that
// full-width input is narrowed as the operator's would be), "name#i" picks a choice, "name!"
// checks a radio button, "tab#i" chooses the kind.
void Set(HolePatternWindow& window, const QStringList& settings)
{
    for (const QString& setting : settings) {
        if (setting.startsWith(QStringLiteral("tab#"))) {
            window.findChild<QTabWidget*>(QStringLiteral("patternKind"))
                ->setCurrentIndex(setting.mid(4).toInt());
        } else if (setting.endsWith(u'!')) {
            auto* radio = window.findChild<QRadioButton*>(setting.chopped(1));
            QVERIFY2(radio, qPrintable(setting));
            radio->setChecked(true);
        } else if (const qsizetype hash = setting.indexOf(u'#'); hash > 0) {
            auto* choice = window.findChild<QComboBox*>(setting.left(hash));
            QVERIFY2(choice, qPrintable(setting));
            choice->setCurrentIndex(setting.mid(hash + 1).toInt());
        } else {
            const qsizetype equals = setting.indexOf(u'=');
            auto* field = window.findChild<QLineEdit*>(setting.left(equals));
            QVERIFY2(field, qPrintable(setting));
            field->selectAll();
            field->del();
            shared::testing::TypeKeys(field, setting.mid(equals + 1));
        }
    }
}

QLineEdit* Field(HolePatternWindow& window, const QString& name)
{
    return window.findChild<QLineEdit*>(name);
}

QString Reason(HolePatternWindow& window, const QString& field)
{
    return window.findChild<QLabel*>(field + QStringLiteral("Reason"))->text();
}

bool OkOn(HolePatternWindow& window)
{
    return window.findChild<QPushButton*>(QStringLiteral("okButton"))->isEnabled();
}

// A window over a box, run as the menu runs it; `act` gets the window once it is up.
struct Fixture {
    explicit Fixture(const QString& text)
    {
        owner.resize(400, 300);
        box = new TextBox(&owner);
        box->setText(text);
    }

    bool run(const std::function<void(HolePatternWindow&)>& act)
    {
        bool shown = false;
        QTimer::singleShot(0, &owner, [&] {
            auto* window = qobject_cast<HolePatternWindow*>(QApplication::activeModalWidget());
            if (!window)
                return;
            shown = true;
            act(*window);
            if (window->isVisible())
                window->reject();
        });
        pattern::AddHolePattern(*box, &owner);
        return shown;
    }

    QWidget owner;
    TextBox* box = nullptr;
};

// As the operator clicks: on the view as last painted.
void ClickHole(holecheck::HoleCheckView& view, QPointF mm)
{
    view.repaint();
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.pixelOf(mm));
}

void ClickOk(HolePatternWindow& window)
{
    auto* ok = window.findChild<QPushButton*>(QStringLiteral("okButton"));
    QVERIFY(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
}

} // namespace

class HolePatternWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void fieldsGiveTheLines_data();
    void fieldsGiveTheLines();
    void fieldsAreChecked_data();
    void fieldsAreChecked();
    void anotherKindsFieldDoesNotStopOk();
    void okWritesAtTheCaretAsOneEdit_data();
    void okWritesAtTheCaretAsOneEdit();
    void cancelChangesNothing();
    void lastValuesAreRemembered();
    void gridHolesAreLeftOutByClicking();
    void hoverTellsTheLine();
    void ctrlPFromTheBoxOpensTheWindow();
};

void HolePatternWindowTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    shared::SetUpApplication(*qApp, QStringLiteral("Tavrel"));
}

void HolePatternWindowTest::init()
{
    QFile::remove(pattern::PatternSettingsPath());
}

void HolePatternWindowTest::fieldsGiveTheLines_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("lines");
    QTest::newRow("circle as at first: PCD 100, six from 0°")
        << QStringList{}
        << "X50.Y0.\r\nX25.Y43.301\r\nX-25.Y43.301\r\nX-50.Y0.\r\nX-25.Y-43.301\r\nX25.Y-43."
           "301\r\n";
    QTest::newRow("circle by radius, clockwise, about a centre")
        << QStringList{"circleSizeKind#1", "circleSize=37.5",  "circleCount=5",
                       "circleCentreX=10", "circleCentreY=20", "circleTurn#1"}
        << "X47.5Y20.\r\nX21.588Y-15.665\r\nX-20.338Y-2.042\r\nX-20.338Y42.042\r\nX21.588Y55."
           "665\r\n";
    QTest::newRow("circle arc by pitch angle")
        << QStringList{"circleByPitch!", "circlePitch=15", "circleCount=4"}
        << "X50.Y0.\r\nX48.296Y12.941\r\nX43.301Y25.\r\nX35.355Y35.355\r\n";
    QTest::newRow("circle typed full-width")
        << QStringList{"circleSize=１００", "circleCount=４", "circleStart=－９０"}
        << "X0.Y-50.\r\nX50.Y0.\r\nX0.Y50.\r\nX-50.Y0.\r\n";
    QTest::newRow("grid rotated, zig-zag")
        << QStringList{"tab#1",         "gridFirstX=5", "gridFirstY=5", "gridPitchX=10",
                       "gridPitchY=20", "gridCountX=3", "gridCountY=2", "gridRotation=30"}
        << "X5.Y5.\r\nX13.66Y10.\r\nX22.321Y15.\r\nX12.321Y32.321\r\nX3.66Y27.321\r\nX-5.Y22."
           "321\r\n";
    QTest::newRow("grid of negative pitch from the same side")
        << QStringList{"tab#1",          "gridFirstX=100", "gridFirstY=50", "gridPitchX=-20",
                       "gridPitchY=-10", "gridCountX=2",   "gridCountY=2",  "gridOrder#1"}
        << "X100.Y50.\r\nX80.Y50.\r\nX100.Y40.\r\nX80.Y40.\r\n";
    QTest::newRow("row by pitch and angle")
        << QStringList{"tab#2", "rowStartX=10", "rowCount=3", "rowPitch=20", "rowAngle=90"}
        << "X10.Y0.\r\nX10.Y20.\r\nX10.Y40.\r\n";
    QTest::newRow("row by end point")
        << QStringList{"tab#2", "rowByEndPoint!", "rowCount=5", "rowEndX=100", "rowEndY=50"}
        << "X0.Y0.\r\nX25.Y12.5\r\nX50.Y25.\r\nX75.Y37.5\r\nX100.Y50.\r\n";
}

void HolePatternWindowTest::fieldsGiveTheLines()
{
    HolePatternWindow window("");
    QFETCH(QStringList, settings);
    Set(window, settings);
    QVERIFY(OkOn(window));
    QFETCH(QString, lines);
    QCOMPARE(Visible(QString::fromStdString(window.patternText())), Visible(lines));
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("patternCount"))->text(),
             QStringLiteral("穴 %1 個").arg(lines.count(u'\n')));
}

void HolePatternWindowTest::fieldsAreChecked_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("reason");
    const QString count = QStringLiteral("1 ～ 10000 の整数にしてください。");
    QTest::newRow("empty") << QStringList{"circleCentreX="} << "circleCentreX"
                           << "数値を入力してください。";
    QTest::newRow("not a number") << QStringList{"circleCentreY=1.2.3"} << "circleCentreY"
                                  << "数値ではありません。";
    QTest::newRow("count 0") << QStringList{"circleCount=0"} << "circleCount" << count;
    QTest::newRow("count over 10,000")
        << QStringList{"circleCount=10001"} << "circleCount" << count;
    QTest::newRow("count not whole") << QStringList{"circleCount=2.5"} << "circleCount" << count;
    QTest::newRow("PCD 0") << QStringList{"circleSize=0"} << "circleSize"
                           << "0 より大きくしてください。";
    QTest::newRow("radius negative")
        << QStringList{"circleSizeKind#1", "circleSize=-5"} << "circleSize"
        << "0 より大きくしてください。";
    QTest::newRow("beyond a kilometre") << QStringList{"circleStart=1000001"} << "circleStart"
                                        << "-1000000 ～ 1000000 の範囲にしてください。";
    QTest::newRow("arc around more than the circle")
        << QStringList{"circleByPitch!", "circleCount=4", "circlePitch=120"} << "circlePitch"
        << "穴が一周を超えて重なります。";
    QTest::newRow("grid pitch 0") << QStringList{"tab#1", "gridPitchX=0"} << "gridPitchX"
                                  << "0 以外にしてください。";
    QTest::newRow("grid of more than 10,000")
        << QStringList{"tab#1", "gridCountX=101", "gridCountY=100"} << "gridCountY"
        << "穴数 X × Y は 10000 個までです。";
    QTest::newRow("row pitch 0") << QStringList{"tab#2", "rowPitch=0"} << "rowPitch"
                                 << "0 以外にしてください。";
    QTest::newRow("row ending where it starts")
        << QStringList{"tab#2", "rowByEndPoint!", "rowEndX=0", "rowEndY=0"} << "rowEndX"
        << "終点が始点と同じです。";
}

// The field is marked and its reason stands beside it; OK waits until the field is mended.
void HolePatternWindowTest::fieldsAreChecked()
{
    HolePatternWindow window("");
    QVERIFY(OkOn(window));
    QFETCH(QStringList, settings);
    Set(window, settings);
    QFETCH(QString, field);
    QTEST(Reason(window, field), "reason");
    QVERIFY(!Field(window, field)->styleSheet().isEmpty());
    QVERIFY(!OkOn(window));
    QVERIFY(window.holes().empty());

    Field(window, field)->setText(QStringLiteral("1"));
    Set(window, {QStringLiteral("circleCount=3"), QStringLiteral("rowEndX=50")});
    QCOMPARE(Reason(window, field), QString());
    QVERIFY(Field(window, field)->styleSheet().isEmpty());
    QVERIFY(OkOn(window));
}

void HolePatternWindowTest::anotherKindsFieldDoesNotStopOk()
{
    HolePatternWindow window("");
    Set(window, {QStringLiteral("tab#1"), QStringLiteral("gridPitchX=x")});
    QVERIFY(!OkOn(window));
    Set(window, {QStringLiteral("tab#2")});
    QVERIFY(OkOn(window));
    QCOMPARE(Reason(window, QStringLiteral("gridPitchX")), QStringLiteral("数値ではありません。"));
}

void HolePatternWindowTest::okWritesAtTheCaretAsOneEdit_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("selectTo"); // the selection's end in the same line, or -1
    QTest::addColumn<QString>("text");
    const QString row = QStringLiteral("X0.Y0.\r\nX20.Y0.\r\n");
    QTest::newRow("at the start of a line") << 1 << 0 << -1 << "X1.Y1.\r\n" + row + "X2.Y2.\r\n";
    QTest::newRow("in a line") << 0 << 3 << -1 << "X1.\r\n" + row + "Y1.\r\nX2.Y2.\r\n";
    QTest::newRow("at the end") << 2 << 0 << -1 << "X1.Y1.\r\nX2.Y2.\r\n" + row;
    QTest::newRow("over a selected line") << 1 << 0 << 6 << "X1.Y1.\r\n" + row + "\r\n";
}

void HolePatternWindowTest::okWritesAtTheCaretAsOneEdit()
{
    const QString before = QStringLiteral("X1.Y1.\r\nX2.Y2.\r\n");
    Fixture fixture(before);
    QFETCH(int, line);
    QFETCH(int, index);
    QFETCH(int, selectTo);
    if (selectTo >= 0)
        fixture.box->setSelection(line, index, line, selectTo);
    else
        fixture.box->setCursorPosition(line, index);
    QVERIFY(fixture.run([](HolePatternWindow& window) {
        Set(window, {QStringLiteral("tab#2"), QStringLiteral("rowCount=2")});
        ClickOk(window);
    }));
    QFETCH(QString, text);
    QCOMPARE(Visible(fixture.box->text()), Visible(text));
    fixture.box->undo();
    QCOMPARE(Visible(fixture.box->text()), Visible(before));
}

void HolePatternWindowTest::cancelChangesNothing()
{
    const QString before = QStringLiteral("X1.Y1.\r\n");
    Fixture fixture(before);
    QVERIFY(fixture.run([](HolePatternWindow& window) {
        Set(window, {QStringLiteral("circleCount=4")});
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cancelButton")),
                          Qt::LeftButton);
    }));
    QCOMPARE(fixture.box->text(), before);
    QVERIFY(!fixture.box->isUndoAvailable());
    QVERIFY(!QFile::exists(pattern::PatternSettingsPath()));
}

// Each kind's fields and choices as OK left them, and the kind chosen last.
void HolePatternWindowTest::lastValuesAreRemembered()
{
    Fixture fixture{QString()};
    const QStringList settings{"circleSizeKind#1", "circleSize=30",  "circleTurn#1",
                               "circleByPitch!",   "circlePitch=20", "tab#1",
                               "gridPitchY=-7.5",  "gridOrder#1"};
    QVERIFY(fixture.run([&](HolePatternWindow& window) {
        Set(window, settings);
        ClickOk(window);
    }));
    HolePatternWindow again("");
    QCOMPARE(again.kind(), pattern::Kind::Grid);
    QCOMPARE(Field(again, "circleSize")->text(), QStringLiteral("30"));
    QCOMPARE(Field(again, "circlePitch")->text(), QStringLiteral("20"));
    QCOMPARE(Field(again, "gridPitchY")->text(), QStringLiteral("-7.5"));
    QCOMPARE(again.findChild<QComboBox*>(QStringLiteral("circleSizeKind"))->currentIndex(), 1);
    QCOMPARE(again.findChild<QComboBox*>(QStringLiteral("circleTurn"))->currentIndex(), 1);
    QCOMPARE(again.findChild<QComboBox*>(QStringLiteral("gridOrder"))->currentIndex(), 1);
    QVERIFY(again.findChild<QRadioButton*>(QStringLiteral("circleByPitch"))->isChecked());
    QCOMPARE(QString::fromStdString(again.patternText()), fixture.box->text());
}

// The grid as at first: 3 × 3 at 20 mm, zig-zag.
void HolePatternWindowTest::gridHolesAreLeftOutByClicking()
{
    HolePatternWindow window("");
    Set(window, {QStringLiteral("tab#1")});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* view = window.findChild<holecheck::HoleCheckView*>(QStringLiteral("patternView"));
    ClickHole(*view, {40, 40});
    ClickHole(*view, {40, 0});
    QCOMPARE(
        Visible(QString::fromStdString(window.patternText())),
        Visible("X0.Y0.\r\nX20.Y0.\r\nX40.Y20.\r\nX20.Y20.\r\nX0.Y20.\r\nX0.Y40.\r\nX20.Y40.\r\n"));
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("gridLeftOut"))->text(),
             QStringLiteral("外した穴 2 個（図でクリックすると戻します）"));

    // A hole left out is taken back by a click; new counts start afresh.
    ClickHole(*view, {40, 0});
    QCOMPARE(window.holes().size(), 8U);
    Set(window, {QStringLiteral("gridCountX=4")});
    QCOMPARE(window.holes().size(), 12U);
}

// The pattern's holes tell their place and line; the box's, grey beneath, their line in the box.
void HolePatternWindowTest::hoverTellsTheLine()
{
    HolePatternWindow window("X1.Y1.\r\nX-60.Y0.\r\n");
    Set(window, {QStringLiteral("tab#2"), QStringLiteral("rowCount=3"),
                 QStringLiteral("rowPitch=12.3456")});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* view = window.findChild<holecheck::HoleCheckView*>(QStringLiteral("patternView"));
    // An earlier test's tip, and the pointer where it left it, would hide this one's: the pointer
    // goes to a corner first, so that reaching the hole is a move on every platform.
    const auto hover = [view](QPointF at) {
        QToolTip::hideText();
        const bool hidden = QTest::qWaitFor([] { return !QToolTip::isVisible(); });
        QTest::mouseMove(view, {1, 1});
        QTest::mouseMove(view, view->pixelOf(at));
        return hidden;
    };
    QVERIFY(hover({12.3456, 0}));
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("2 番目　X12.346Y0."));
    QVERIFY(hover({-60, 0}));
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("X,Y座標入力BOXの2行目　X-60.Y0."));
}

// The shortcut reaches the menu while the operator types in the box, which takes most keys.
void HolePatternWindowTest::ctrlPFromTheBoxOpensTheWindow()
{
    QMainWindow window;
    auto* box = new TextBox(&window);
    window.setCentralWidget(box);
    QMenu* edit = window.menuBar()->addMenu(QStringLiteral("編集"));
    pattern::AddHolePatternItem(*edit, window, *box);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    QString title;
    QTimer::singleShot(0, &window, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            title = modal->windowTitle();
            ClickOk(*qobject_cast<HolePatternWindow*>(modal));
        }
    });
    QTest::keyClick(box, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(title, QStringLiteral("穴パターン"));
    QCOMPARE(Visible(box->text()),
             Visible(QString::fromStdString(HolePatternWindow("").patternText())));
}

QTEST_MAIN(HolePatternWindowTest)
#include "HolePatternWindowTest.moc"
