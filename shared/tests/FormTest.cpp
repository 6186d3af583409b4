// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/Form.h"

#include "shared/Appearance.h"
#include "shared/testing/DesignCheck.h"
#include "shared/testing/ScriptedModal.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRect>
#include <QTest>

#include <new>

using namespace shared;

// Places and sizes of the designs are in twips. Every one of the two windows' designs is a multiple
// of 15 twips, a whole pixel, so only values between pixels show how they are turned into pixels.
class FormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void twipsRoundToTheNearestPixel_data();
    void twipsRoundToTheNearestPixel();
    void controlBetweenPixelsIsCheckedWhereItLies();
    void outOfMemoryInAClickIsToldAndTheWindowGoesOn();
    void menusOpenWithTheirAccessKeys_data();
    void menusOpenWithTheirAccessKeys();
    void fontFamilyIsTheFirstCandidateTheSystemHas_data();
    void fontFamilyIsTheFirstCandidateTheSystemHas();
    void fieldsShowTheirTextInAnyFont_data();
    void fieldsShowTheirTextInAnyFont();
};

namespace {

// A small window of one control.
FormDesign DesignOf(ControlDesign control)
{
    return {
        .title = "FormTest",
        .clientTwips = {3000, 1500},
        .clientPlaceTwips = {600, 600},
        .controls = {std::move(control)},
        .tabOrder = {},
        .howTo = {},
        .description = {},
    };
}

// A window of one button whose handler runs out of memory on its first click only.
class OneButtonForm : public Form {
public:
    OneButtonForm(const FormDesign& design, std::unique_ptr<MessageBoxes> boxes)
        : Form(design, nullptr, std::move(boxes))
    {
        onClick(
            QStringLiteral("Command1"),
            [this] {
                if (m_clicks++ == 0)
                    throw std::bad_alloc();
            },
            QStringLiteral("メモリが足りません"));
    }
    int clicks() const { return m_clicks; }

private:
    int m_clicks = 0;
};

// A window with every menu that the kit makes, one item each.
class MenusForm : public Form {
public:
    explicit MenusForm(const FormDesign& design) : Form(design)
    {
        fileMenu().addAction(QStringLiteral("開く"));
        editMenu().addAction(QStringLiteral("元に戻す"));
        viewMenu().addAction(QStringLiteral("穴位置の確認"));
    }
};

} // namespace

void FormTest::initTestCase()
{
    ChooseDesignFont();
}

void FormTest::twipsRoundToTheNearestPixel_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");

    QTest::newRow("none") << 0 << 0;
    QTest::newRow("7 twips, under half a pixel") << 7 << 0;
    QTest::newRow("8 twips, over half a pixel") << 8 << 1;
    QTest::newRow("15 twips, one pixel") << 15 << 1;
    QTest::newRow("22 twips") << 22 << 1;
    QTest::newRow("23 twips") << 23 << 2;
    QTest::newRow("1000 twips, 66.7 pixels") << 1000 << 67;
    QTest::newRow("Tavrel's client area, 11880 twips") << 11880 << 792;
}

void FormTest::twipsRoundToTheNearestPixel()
{
    QFETCH(int, twips);
    QFETCH(int, pixels);
    QCOMPARE(TwipsToPixels(twips), pixels);
}

// The window and the design check turn a place between pixels into the same pixels.
void FormTest::controlBetweenPixelsIsCheckedWhereItLies()
{
    const FormDesign design = DesignOf({.name = "Label1",
                                        .kind = ControlKind::Label,
                                        .caption = "深さ",
                                        .place = {100, 52, 1000, 293}});
    const Form window(design);

    QCOMPARE(window.control<QLabel>(QStringLiteral("Label1")).geometry(), QRect(7, 3, 67, 20));
    testing::CheckControl(window, {"Label1", "QLabel", 100, 52, 1000, 293, testing::kStandardColour,
                                   testing::kStandardColour, 9, false});
}

// The handler's std::bad_alloc ends at the button: the operator is told, and the next click runs.
void FormTest::outOfMemoryInAClickIsToldAndTheWindowGoesOn()
{
    const FormDesign design = DesignOf({.name = "Command1",
                                        .kind = ControlKind::PushButton,
                                        .caption = "NC文",
                                        .place = {120, 120, 1200, 450}});
    auto boxes = std::make_unique<testing::ScriptedMessageBoxes>();
    testing::ScriptedMessageBoxes& shown = *boxes;
    OneButtonForm window(design, std::move(boxes));
    auto& button = window.control<QPushButton>(QStringLiteral("Command1"));

    button.click();
    QCOMPARE(shown.shown().size(), 1);
    QCOMPARE(shown.shown()[0].text, QStringLiteral("メモリが足りません"));
    QCOMPARE(shown.shown()[0].style, 16);

    button.click();
    QCOMPARE(window.clicks(), 2);
    QCOMPARE(shown.shown().size(), 1);
}

void FormTest::menusOpenWithTheirAccessKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("title");

    QTest::newRow("Alt+F") << int(Qt::Key_F) << "mnuFile"
                           << "ファイル(&F)";
    QTest::newRow("Alt+E") << int(Qt::Key_E) << "mnuEdit"
                           << "編集(&E)";
    QTest::newRow("Alt+V") << int(Qt::Key_V) << "mnuView"
                           << "表示(&V)";
    // The design's caption stays as it is.
    QTest::newRow("Alt+H") << int(Qt::Key_H) << "mnuhelp"
                           << "ヘルプ";
}

void FormTest::menusOpenWithTheirAccessKeys()
{
    QFETCH(int, key);
    QFETCH(QString, menu);
    QFETCH(QString, title);
    const FormDesign design = DesignOf({.name = "Label1",
                                        .kind = ControlKind::Label,
                                        .caption = "深さ",
                                        .place = {100, 52, 1000, 293}});
    MenusForm window(design);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* opened = window.findChild<QMenu*>(menu);
    QVERIFY(opened);
    QCOMPARE(opened->title(), title);
    QTest::keyClick(&window, static_cast<Qt::Key>(key), Qt::AltModifier);
    QTRY_VERIFY(opened->isVisible());
    opened->close();
}

void FormTest::fontFamilyIsTheFirstCandidateTheSystemHas_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("chosen");

    QTest::newRow("the designs' font, by its Japanese name")
        << QStringList{"Meiryo UI", "ＭＳ Ｐゴシック", "Yu Gothic UI"} << u"ＭＳ Ｐゴシック"_qs;
    QTest::newRow("the designs' font, by its English name, spelt as the system does")
        << QStringList{"Yu Gothic UI", "MS PGOTHIC"} << u"MS PGOTHIC"_qs;
    QTest::newRow("not the designs' font: the first of the list, not of the system")
        << QStringList{"MS UI Gothic", "Meiryo UI"} << u"Meiryo UI"_qs;
    QTest::newRow("a name that only begins like a candidate")
        << QStringList{"Yu Gothic UI Semibold", "MS UI Gothic"} << u"MS UI Gothic"_qs;
    QTest::newRow("none of the list: the system's default")
        << QStringList{"Amiri", "Segoe UI"} << u"Segoe UI"_qs;
    QTest::newRow("no fonts at all") << QStringList{} << u"Segoe UI"_qs;
}

void FormTest::fontFamilyIsTheFirstCandidateTheSystemHas()
{
    QFETCH(QStringList, present);
    QFETCH(QString, chosen);
    const QStringList windows{"ＭＳ Ｐゴシック", "MS PGothic", "Yu Gothic UI", "Meiryo UI",
                              "MS UI Gothic"};

    QCOMPARE(ChooseFontFamily(windows, present, u"Segoe UI"_qs), chosen);
}

void FormTest::fieldsShowTheirTextInAnyFont_data()
{
    QTest::addColumn<QString>("family");

    QTest::newRow("the chosen font") << DesignFontFamily();
    // Its glyph box is 51 pixels tall at 9 points: what Windows draws a missing family with.
    QTest::newRow("Amiri, a glyph box of several lines") << u"Amiri"_qs;
}

// The field of a one-line box and of a combo box draws its text inside the field, in the middle,
// whatever the glyph box of the font.
void FormTest::fieldsShowTheirTextInAnyFont()
{
    QFETCH(QString, family);
    if (!QFontDatabase::families().contains(family))
        QSKIP("the font is not on this machine");
    const QString chosen = DesignFontFamily();
    UseDesignFontFamily(family);
    const FormDesign design{
        .title = "FormTest",
        .clientTwips = {3000, 1500},
        .clientPlaceTwips = {600, 600},
        .controls = {{.name = "Combo1",
                      .kind = ControlKind::ComboBox,
                      .caption = "G43",
                      .place = {120, 120, 975, 300},
                      .items = {"G43", "G44"}},
                     {.name = "Text1",
                      .kind = ControlKind::TextBox,
                      .caption = "50.0",
                      .place = {120, 600, 735, 300}}},
        .tabOrder = {},
        .howTo = {},
        .description = {},
    };
    Form window(design);
    UseDesignFontFamily(chosen);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    testing::CheckFieldShowsText(*window.control<QComboBox>(u"Combo1"_qs).lineEdit());
    testing::CheckFieldShowsText(window.control<QLineEdit>(u"Text1"_qs));
}

QTEST_MAIN(FormTest)
#include "FormTest.moc"
