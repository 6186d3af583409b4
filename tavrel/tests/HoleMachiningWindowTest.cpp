// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "tavrel/HoleMachiningWindow.h"

#include "holecheck/HoleCheckWindow.h"
#include "shared/App.h"
#include "shared/Operations.h"
#include "shared/TextBox.h"
#include "shared/testing/DesignCheck.h"
#include "shared/testing/FormDriver.h"
#include "shared/testing/ScriptedForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

using shared::TextBox;
using shared::testing::Click;
using shared::testing::DesignRow;
using shared::testing::OwnerOfFocus;
using shared::testing::ScriptedFileDialog;
using shared::testing::ScriptedMessageBoxes;
using shared::testing::TextOf;
using shared::testing::Type;
using shared::testing::Visible;
using tavrel::HoleMachiningWindow;

namespace {

// The window's design, written here a second time and on its own, so that a slip in the
// program's table and one here cannot agree.
constexpr std::nullopt_t std_ = shared::testing::kStandardColour;

// clang-format off
const DesignRow kDesign[] = {
    {"Label7",    "QLabel",         840,  120, 2535,  375, std_,     0x0000FF, 12,    true},
    {"Label6",    "QLabel",         480,  480, 3375,  255, std_,     0xFF0000, 9,     false},
    {"Text6",     "shared::TextBox", 240, 720, 3495, 2415, 0x804040, 0xFFFFFF, 12,    false},
    {"Label24",   "QLabel",           0, 3360, 1335,  255, std_,     std_,     9,     false},
    {"Command11", "QPushButton",   1320, 3240,  855,  375, 0xFF80FF, std_,     9,     false},
    {"Command15", "QPushButton",   2520, 3240,  735,  375, 0xFFFF00, std_,     9,     false},
    {"Label37",   "QLabel",        4680,  840, 1815,  375, std_,     0xFF0000, 12,    true},
    {"Command6",  "QPushButton",   4560, 1200, 1695,  615, 0x00C0C0, std_,     9,     false},
    {"Label26",   "QLabel",        4080, 2280,  975,  375, std_,     std_,     9,     false},
    {"Combo15",   "QComboBox",     4080, 2520,  975,  300, 0xC0FFC0, std_,     9,     false},
    {"Label27",   "QLabel",        5280, 2280, 1215,  255, std_,     std_,     9,     false},
    {"Combo12",   "QComboBox",     5280, 2520,  975,  300, 0xFFFFC0, std_,     9,     false},
    {"Combo1",    "QComboBox",     4080, 3120,  975,  300, 0xFFC0C0, std_,     9,     true},
    {"Label39",   "QLabel",        5280, 2880,  975,  255, std_,     std_,     9,     false},
    {"Combo11",   "QComboBox",     5280, 3120,  975,  300, 0xC0FFFF, 0x000000, 9,     true},
    {"Label16",   "QLabel",         480, 4080,  735,  375, std_,     std_,     11.25, false},
    {"Combo2",    "QComboBox",      360, 4320,  855,  300, 0x004040, 0xFFFFFF, 9,     false},
    {"Combo6",    "QComboBox",     1560, 4320,  855,  300, 0x400040, 0xFFFFFF, 9,     false},
    {"Label21",   "QLabel",        2880, 4080, 1095,  255, std_,     std_,     9,     false},
    {"Text14",    "QLineEdit",     2760, 4320,  735,  390, 0xC0C0FF, 0xC00000, 9.75,  false},
    {"Label22",   "QLabel",        3720, 4080, 1215,  255, std_,     0x000000, 9,     false},
    {"Text15",    "QLineEdit",     3840, 4320,  735,  375, 0xFFFF80, std_,     9,     false},
    {"Label20",   "QLabel",        5160, 4080,  495,  255, std_,     0x000000, 9.75,  false},
    {"Text13",    "QLineEdit",     5040, 4320,  735,  390, 0x404000, 0xFFFFFF, 9.75,  false},
    {"Label31",   "QLabel",        6240, 4080,  255,  255, std_,     std_,     9,     false},
    {"Text5",     "QLineEdit",     6120, 4320,  735,  375, 0xFFFFC0, std_,     9,     false},
    {"Check1",    "QCheckBox",      360, 4920, 1575,  495, 0xC0C0C0, 0xFF0000, 12,    true},
    {"Label15",   "QLabel",         480, 5640,  855,  255, std_,     std_,     11.25, false},
    {"Combo4",    "QComboBox",      360, 5880,  855,  300, 0x004040, 0xFFFFFF, 9,     false},
    {"Combo8",    "QComboBox",     1560, 5880,  855,  300, 0x400040, 0xFFFFFF, 9,     false},
    {"Label29",   "QLabel",        2880, 5640,  735,  255, std_,     std_,     9,     false},
    {"Text22",    "QLineEdit",     2760, 5880,  735,  390, 0xC0C0FF, 0x800000, 9.75,  false},
    {"Label1",    "QLabel",        3720, 5640, 1215,  255, std_,     std_,     9,     false},
    {"Text2",     "QLineEdit",     3840, 5880,  735,  375, 0xFFFFC0, std_,     9,     false},
    {"Label30",   "QLabel",        5160, 5640,  495,  255, std_,     0x000000, 9,     false},
    {"Text23",    "QLineEdit",     5040, 5880,  735,  375, 0x404000, 0xFFFFFF, 9.75,  false},
    {"Label2",    "QLabel",        6240, 5640,  255,  255, std_,     std_,     9,     false},
    {"Text24",    "QLineEdit",     6120, 5880,  735,  375, 0xFFFFC0, std_,     9,     false},
    {"Label3",    "QLabel",        2760, 6480,  855,  255, std_,     std_,     9,     false},
    {"Combo3",    "QComboBox",     2640, 6720,  975,  300, std_,     std_,     9,     false},
    {"Label35",   "QLabel",        8400,  120, 2895,  375, std_,     std_,     12,    true},
    {"Text1",     "shared::TextBox", 7800, 360, 3975, 3015, 0x004040, 0xFFFFFF, 11.25, false},
    {"Label13",   "QLabel",        8040, 3480, 3135,  375, std_,     std_,     9,     false},
    {"Command3",  "QPushButton",   9240, 3840,  855,  495, 0x00FF00, std_,     9,     false},
    {"Label25",   "QLabel",        7800, 4200,  735,  255, std_,     std_,     9,     false},
    {"Text29",    "shared::TextBox", 7680, 4440, 4095, 2535, 0x400040, 0xFFFFFF, 11.25, false},
    {"Command12", "QPushButton",   8760, 7320,  855,  495, 0xFF80FF, std_,     9,     false},
    {"Command1",  "QPushButton",   9840, 7320,  975,  495, 0xFFFF00, std_,     9,     false},
    {"Text12",    "QLineEdit",    11880, 7200,  150,  270, std_,     std_,     9,     false},
    {"Text11",    "QLineEdit",    11880, 7440,  150,  270, std_,     std_,     9,     false},
};
// clang-format on

const QStringList kTabOrder{"Text6",  "Combo2",   "Combo6",    "Text14",    "Text15",    "Text13",
                            "Text5",  "Combo4",   "Combo8",    "Text22",    "Text2",     "Text23",
                            "Text24", "Combo1",   "Combo11",   "Text1",     "Command6",  "Check1",
                            "Text29", "Command3", "Command11", "Command12", "Command15", "Text11",
                            "Text12", "Combo12",  "Combo15",   "Command1",  "Combo3"};

// The dashes in デ－タ－ are full-width minus signs, not the long-vowel mark ー. The comparison in
// linking() is exact, so retyping the word the usual way makes it fail.
const QString kNotice = QStringLiteral("デ－タ－を連結させます。次の加工工程を続けられます");

// The filters as the operator sees them described, not taken from the program.
const QString kOpenFilter =
    QStringLiteral("すべてのファイル(*.*)|*.*|*.txt|*.txt|*.dnc|*.dnc|*.nc|*.nc|*.csv|*.csv");
// Descriptions and patterns alternate between the bars, so this string holds three pairs and the
// open filter five. The order of the pairs counts as well, because the whole string is compared.
const QString kSaveFilter = QStringLiteral("テキストファイル(*.txt)|*.txt|*.dnc|*.dnc|*.nc|*.nc");

// Reads an expected program from the test data folder and decodes it as UTF-8. The name is
// relative to that folder.
QString Golden(const QString& name)
{
    // TAVREL_TEST_DATA must be defined by the build as a string literal, since it is joined to "/"
    // at compile time.
    return QString::fromUtf8(
        shared::testing::ReadWholeFile(QStringLiteral(TAVREL_TEST_DATA "/") + name));
}

using Typing = QList<QPair<QString, QString>>; // control, keys typed into it

} // namespace

class HoleMachiningWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startState();
    void windowPlaceFrameAndMenu();
    void layout_data();
    void layout();
    void labelsAreTransparentAndCovered();
    void labelsShowWholeInEveryFontOfTheChoice();
    void accessibleNames_data();
    void accessibleNames();
    void tabOrder();
    void generation_data();
    void generation();
    void depthRefusalKeepsText1_data();
    void depthRefusalKeepsText1();
    void linking();
    void grayedCheckLeavesSecondBlockOut();
    void comboFieldsKeepTypedText_data();
    void comboFieldsKeepTypedText();
    void longTextsAreKept_data();
    void longTextsAreKept();
    void upperCaseTyping_data();
    void upperCaseTyping();
    void clearButtonsEmptyOnlyTheirBox();
    void openFillsText6AndSaveWritesText29();
    void helpItems_data();
    void helpItems();
    void holeCheckStartsAtTheBoxThatHoldsTheProgram_data();
    void holeCheckStartsAtTheBoxThatHoldsTheProgram();
    void resizingMovesNothing();
    void closingEndsWithoutAQuestion();

private:
    // The three accessors dereference m_form, so they may be used only between init() and
    // cleanup(). They are const yet give out modifiable references, because a const unique_ptr
    // does not make its target const.
    HoleMachiningWindow& window() const { return m_form->window(); }
    ScriptedFileDialog& dialog() const { return m_form->dialog(); }
    ScriptedMessageBoxes& boxes() const { return m_form->boxes(); }

    // Holds the window under test together with its scripted dialog and message boxes. It is null
    // outside a test run.
    std::unique_ptr<shared::testing::ScriptedForm<HoleMachiningWindow>> m_form;
};

void HoleMachiningWindowTest::initTestCase()
{
    // The check and import windows keep their places in a test folder, not the user's.
    QStandardPaths::setTestModeEnabled(true);
    shared::SetUpApplication(*qApp, QStringLiteral("Tavrel"));
}

// Builds a new form for each row. If the window does not become active, the failure here keeps Qt
// Test from running the test function, whose focus and key checks need an active window.
void HoleMachiningWindowTest::init()
{
    m_form = std::make_unique<shared::testing::ScriptedForm<HoleMachiningWindow>>();
    QVERIFY(m_form->waitActive());
}

void HoleMachiningWindowTest::cleanup()
{
    // Destroys the window now and not at the next init(), so two forms never exist side by side.
    m_form.reset();
}

// Pins down the untouched window. Other tests lean on these values: G99 from Combo1 and G81 from
// Combo8, for instance, turn up in the programs they expect.
void HoleMachiningWindowTest::startState()
{
    for (const char* box : {"Text2", "Text5", "Text11", "Text12", "Text13", "Text14", "Text15",
                            "Text22", "Text23", "Text24", "Text6", "Text1", "Text29"})
        QCOMPARE(TextOf(window(), box), QString());

    // In each list the first string is the expected current text and the rest are the items in
    // order. Combo3 therefore starts at M03 although M29 is its first item.
    const QList<QPair<QString, QStringList>> combos{
        {"Combo2",
         {"1", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"}},
        {"Combo6", {"G81", "G81", "G83", "G73", "G84", "G86", "G82"}},
        {"Combo4",
         {"2", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"}},
        {"Combo8", {"G81", "G81", "G83", "G73", "G84", "G86", "G82"}},
        {"Combo3", {"M03", "M29", "M03"}},
        {"Combo15", {"G43", "G42", "G43"}},
        {"Combo12", {"50.0", "100.0", "50.0"}},
        {"Combo1", {"G99", "G98", "G99"}},
        {"Combo11", {"2.0", "1.0", "2.0", "3.0", "4.0", "5.0", "6.0", "7.0", "8.0", "9.0", "10.0"}},
    };
    for (const auto& [name, expected] : combos) {
        auto& combo = window().control<QComboBox>(name);
        // Built in the same shape as the expected list, current text first, so one comparison
        // covers the choice, the items, their order and their number.
        QStringList seen{combo.currentText()};
        for (int i = 0; i < combo.count(); ++i)
            seen.append(combo.itemText(i));
        QCOMPARE(seen, expected);
        // The fields must accept typing, since comboFieldsKeepTypedText() enters values that are
        // in no list.
        QVERIFY2(combo.isEditable(), qUtf8Printable(name));
    }

    QCOMPARE(window().control<QCheckBox>("Check1").checkState(), Qt::Unchecked);
    // Text6 is also the first name in kTabOrder, and tabOrder() counts on the walk starting there.
    QCOMPARE(OwnerOfFocus(window()), QStringLiteral("Text6"));
    QVERIFY(boxes().shown().isEmpty());
    QVERIFY(dialog().calls().isEmpty());
}

// The client area below the menu bar: 11880 × 8055 twips with its corner at 60, 585.
void HoleMachiningWindowTest::windowPlaceFrameAndMenu()
{
    // Fifteen twips make one pixel here: 11880 / 15 = 792 and 8055 / 15 = 537 for the size, 60 /
    // 15 = 4 and 585 / 15 = 39 for the corner.
    shared::testing::CheckWindowFrame(window(), QStringLiteral("Tavrel"), QSize(792, 537),
                                      QPoint(4, 39));
}

// Makes one row per control, named after it, so a failure names the control and the other controls
// are still checked. Only the index travels in the table; layout() looks the design up again.
void HoleMachiningWindowTest::layout_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(kDesign)); ++i)
        QTest::newRow(kDesign[i].name) << i;
}

// Each control against the design: class, place and size, colours as drawn, font.
void HoleMachiningWindowTest::layout()
{
    QFETCH(int, row);
    shared::testing::CheckControl(window(), kDesign[row]);
}

// A label draws only its text, wrapped in its box and all of it shown; the control it overlaps
// lies above it.
void HoleMachiningWindowTest::labelsAreTransparentAndCovered()
{
    // 21 is the number of QLabel rows in kDesign. Adding or removing a label means changing both.
    shared::testing::CheckLabels(window(), 21);
    // Label16 starts at 4080 and is 375 high, so it reaches 4455, while Combo2 starts at 4320.
    // They share 135 twips, or 9 pixels, where the combo box has to win.
    shared::testing::CheckCovers(window(), QStringLiteral("Combo2"), QStringLiteral("Label16"));
    shared::testing::CheckCovers(window(), QStringLiteral("Combo15"), QStringLiteral("Label26"));
    shared::testing::CheckCovers(window(), QStringLiteral("Text1"), QStringLiteral("Label35"));
    // The overlap is a single pixel here: Label21 ends at 4080 + 255 = 4335 and Text14 starts at
    // 4320.
    shared::testing::CheckCovers(window(), QStringLiteral("Text14"), QStringLiteral("Label21"));
    // This pair overlaps sideways: Label24 ends at 1335 and Command11 begins at 1320, again one
    // pixel.
    shared::testing::CheckCovers(window(), QStringLiteral("Command11"), QStringLiteral("Label24"));

    // "上記のNCデ－タOKなら連結ボタンクリックしてください。" shows as two lines in its box.
    auto& notice = window().control<QLabel>("Label13");
    const int lineHeight = QFontMetrics(notice.font()).lineSpacing();
    // The height the wrapped text needs at the label's present width, divided by the line height,
    // gives the number of lines. The integer division drops any small remainder.
    QCOMPARE(notice.heightForWidth(notice.width()) / lineHeight, 2);
}

// Whichever font the start chooses on this machine, no caption is cut ("工具2　ON",
// "NC文自動作成BOX").
void HoleMachiningWindowTest::labelsShowWholeInEveryFontOfTheChoice()
{
    shared::testing::CheckLabelsWithEachFont([] { return std::make_unique<HoleMachiningWindow>(); },
                                             21);
}

// Most rows expect the text of a neighbouring label. The last two expect the control's own
// caption, as the row names say.
void HoleMachiningWindowTest::accessibleNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accessible");
    QTest::newRow("Text6") << "Text6"
                           << "X,Y座標入力BOX";
    QTest::newRow("Text1") << "Text1"
                           << "NC文自動作成BOX";
    QTest::newRow("Text29") << "Text29"
                            << "簡易BOX";
    QTest::newRow("Combo2") << "Combo2"
                            << "工具1";
    QTest::newRow("Combo4") << "Combo4"
                            << "工具2";
    QTest::newRow("Text13") << "Text13"
                            << "深さ";
    // The brackets are full-width characters and part of the expected name.
    QTest::newRow("Text2") << "Text2"
                           << "Q（切り込み量）";
    QTest::newRow("Combo3") << "Combo3"
                            << "タップ";
    QTest::newRow("Combo11") << "Combo11"
                             << "R点復帰";
    QTest::newRow("Combo12") << "Combo12"
                             << "安全回避点Z";
    QTest::newRow("Command6 by its caption") << "Command6"
                                             << "NC文";
    // The gap before ON is a full-width space, so an ordinary space would not match.
    QTest::newRow("Check1 by its caption") << "Check1"
                                           << "工具2　ON";
}

// What a screen reader is told: the control's name, or, for a combo box (whose name on Linux is
// its text), the label that the control is labelled by.
void HoleMachiningWindowTest::accessibleNames()
{
    QFETCH(QString, name);
    QFETCH(QString, accessible);
    // A control can report more than one name, so the test asks only that the expected one is
    // among them. On failure it prints the whole list.
    const QStringList told = shared::testing::AccessibleNames(window(), name);
    QVERIFY2(told.contains(accessible), qUtf8Printable(told.join(u'|')));
}

void HoleMachiningWindowTest::tabOrder()
{
    // The walk takes 29 steps and yields 30 names, the starting one included. Ending on Text6
    // again proves that the order is a closed ring with no extra stop in it.
    QCOMPARE(shared::testing::FocusWalk(window(), kTabOrder.size(), true),
             kTabOrder + QStringList{"Text6"});

    // The walk back also begins at Text6, then runs from Combo3 at the end of the list down to
    // Text6, which makes 30 names again.
    QStringList backward{"Text6"};
    for (qsizetype i = kTabOrder.size() - 1; i >= 0; --i)
        backward << kTabOrder[i];
    QCOMPARE(shared::testing::FocusWalk(window(), kTabOrder.size(), false), backward);
}

// Each row gives the typing, whether the second tool is switched on, and the file with the
// expected program. Controls that a row does not name keep their start values.
void HoleMachiningWindowTest::generation_data()
{
    QTest::addColumn<Typing>("typing");
    QTest::addColumn<bool>("tool2");
    QTest::addColumn<QString>("golden");

    QTest::newRow("start values, depth only")
        << Typing{{"Text13", "-10"}} << false << "start-values-depth-only.nc";
    // The positions are typed in lower case on purpose: Text6 turns them into capitals before the
    // program is generated.
    QTest::newRow("two tools, typed in lower case") << Typing{{"Text6", "x50.y-30.\nx80.y-30.\n"},
                                                              {"Combo6", "G83"},
                                                              {"Text14", "1000"},
                                                              {"Text15", "3"},
                                                              {"Text13", "-15"},
                                                              {"Text5", "100"},
                                                              {"Combo8", "G84"},
                                                              {"Combo3", "M29"},
                                                              {"Text22", "500"},
                                                              {"Text23", "-12"},
                                                              {"Text24", "625"}}
                                                    << true << "two-tools.nc";
}

void HoleMachiningWindowTest::generation()
{
    QFETCH(Typing, typing);
    QFETCH(bool, tool2);
    QFETCH(QString, golden);

    // Type replaces what a field held, so naming Combo6 swaps its G81 for G83 and does not add to
    // it.
    for (const auto& [name, keys] : typing)
        Type(window(), name, keys);
    // The box starts unchecked, so one click switches it on.
    if (tool2)
        QTest::mouseClick(&window().control<QCheckBox>("Check1"), Qt::LeftButton);
    Click(window(), "Command6");

    QVERIFY(boxes().shown().isEmpty());
    // Both sides go through Visible, so a failure message can show differences in line ends.
    QCOMPARE(Visible(TextOf(window(), "Text1")), Visible(Golden(golden)));

    // A second press, from the keyboard this time, replaces the program and the operator's edit.
    Type(window(), "Text1", "\nedited");
    auto& generate = window().control<QPushButton>("Command6");
    // Space presses a button only when it has the focus, so the focus is moved here first.
    generate.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&generate, Qt::Key_Space);
    QCOMPARE(Visible(TextOf(window(), "Text1")), Visible(Golden(golden)));
}

// Three depths that are not numbers. Each must be refused in the same way.
void HoleMachiningWindowTest::depthRefusalKeepsText1_data()
{
    QTest::addColumn<QString>("depth");
    QTest::newRow("empty") << "";
    QTest::newRow("letters") << "abc";
    QTest::newRow("two points") << "1.2.3";
}

void HoleMachiningWindowTest::depthRefusalKeepsText1()
{
    QFETCH(QString, depth);
    // A valid program is generated and then edited first, so that Text1 holds work that a refused
    // run could destroy.
    Type(window(), "Text13", "-10");
    Click(window(), "Command6");
    Type(window(), "Text1", "\nedited");
    const QString earlier = TextOf(window(), "Text1");

    // Typing the empty string must clear the -10 left from before, otherwise the first row would
    // simply generate again.
    Type(window(), "Text13", depth);
    Click(window(), "Command6");

    // The count is checked first because QCOMPARE leaves the function on failure, which keeps the
    // index 0 below from reaching into an empty list.
    QCOMPARE(boxes().shown().size(), 1);
    QCOMPARE(boxes().shown()[0].text, QStringLiteral("深さを入力して下さい"));
    QCOMPARE(boxes().shown()[0].style, 16);
    QCOMPARE(boxes().shown()[0].title, QStringLiteral("穴加工"));
    QCOMPARE(TextOf(window(), "Text1"), earlier);
    // The refused entry stays in the field as typed, so the operator can correct it.
    QCOMPARE(TextOf(window(), "Text13"), depth);
}

void HoleMachiningWindowTest::linking()
{
    Type(window(), "Text13", "-10");
    Click(window(), "Command6");
    const QString program = TextOf(window(), "Text1");
    // Linking joins texts directly, so this final line end is what keeps two linked programs on
    // separate lines.
    QVERIFY(program.endsWith(QStringLiteral("\r\n")));

    QStringList text29WhileShown;
    // Called while a box is up, which is the only moment that shows whether the append has already
    // happened. It captures a local list by reference, so it is of use only while this function
    // runs.
    boxes().whileShown = [&](const ScriptedMessageBoxes::Shown&) {
        text29WhileShown << TextOf(window(), "Text29");
    };

    Click(window(), "Command3");
    QCOMPARE(TextOf(window(), "Text29"), program);
    Click(window(), "Command3");
    // The second link appends and does not replace.
    QCOMPARE(TextOf(window(), "Text29"), program + program);
    Click(window(), "Command12");
    QCOMPARE(TextOf(window(), "Text29"), QString());
    QCOMPARE(TextOf(window(), "Text1"), program);
    Type(window(), "Text1", "(end)");
    Click(window(), "Command3");
    // Typed text arrives in capitals, and linking adds no line end of its own to a text that lacks
    // one.
    QCOMPARE(TextOf(window(), "Text29"), QStringLiteral("(END)"));

    // The notice comes first, then the append: Text29 is unchanged while it is up.
    QCOMPARE(text29WhileShown, QStringList({"", program, ""}));
    QCOMPARE(boxes().shown().size(), 3);
    for (const auto& shown : boxes().shown()) {
        QCOMPARE(shown.text, kNotice);
        QCOMPARE(shown.style, 0);
        QCOMPARE(shown.title, QString());
    }
}

// Generates with the check box off, grayed and on. The second tool's values are filled in
// beforehand, so a block that slipped in while it was grayed would change the text.
void HoleMachiningWindowTest::grayedCheckLeavesSecondBlockOut()
{
    Type(window(), "Text13", "-10");
    Type(window(), "Text22", "500");
    Type(window(), "Text23", "-12");
    Type(window(), "Combo3", "M29");
    auto& check1 = window().control<QCheckBox>("Check1");

    Click(window(), "Command6");
    const QString oneTool = TextOf(window(), "Text1");
    // Set in code because a click on the two-state box switches only between off and on.
    check1.setCheckState(Qt::PartiallyChecked);
    Click(window(), "Command6");
    QCOMPARE(TextOf(window(), "Text1"), oneTool);
    check1.setCheckState(Qt::Checked);
    Click(window(), "Command6");
    // oneTool ends in a carriage return and line feed. Dropping those two characters compares
    // everything up to the end of its last line and leaves open what the second block puts there.
    QVERIFY(TextOf(window(), "Text1").startsWith(oneTool.chopped(2)));
    // M29 comes from Combo3, 500 from Text22 and -12.000 from Text23. G99 and G81 are the start
    // values of Combo1 and Combo8.
    QVERIFY(TextOf(window(), "Text1").contains(QStringLiteral("\r\nM29S500\r\nG99G81Z-12.000")));
}

// Each row names a combo box, the text typed and the piece of program it must lead to. The pieces
// also hold neighbouring values: in G99g85Z-10.000 the G99 is Combo1's start value and -10.000 the
// depth.
void HoleMachiningWindowTest::comboFieldsKeepTypedText_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("inProgram");
    QTest::newRow("safe height not in the list") << "Combo12"
                                                 << "25.0"
                                                 << "G43Z25.0H1M08";
    QTest::newRow("tool 20") << "Combo2"
                             << "20"
                             << "N20\r\n\r\nT20M06";
    QTest::newRow("g85 in lower case") << "Combo6"
                                       << "g85"
                                       << "G99g85Z-10.000";
    // Qt's editable combo boxes complete without regard to case by default, which could turn g81
    // into the item G81. This row makes sure it does not.
    QTest::newRow("g81 in lower case, an item's other case") << "Combo6"
                                                             << "g81"
                                                             << "G99g81Z-10.000";
}

// Typed text that is not an item stays in the field as typed, Enter included, and reaches the
// program unchanged; the list keeps its items.
void HoleMachiningWindowTest::comboFieldsKeepTypedText()
{
    QFETCH(QString, combo);
    QFETCH(QString, typed);
    QFETCH(QString, inProgram);
    auto& box = window().control<QComboBox>(combo);
    // By default Qt adds typed text to the list when Enter is pressed, so the count is taken
    // before that and compared after.
    const int items = box.count();

    Type(window(), "Text13", "-10");
    Type(window(), combo, typed);
    // The key goes to whichever widget has the focus. The combo box must therefore be the last
    // field typed into, after the depth.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(box.currentText(), typed);
    QCOMPARE(box.count(), items);

    Click(window(), "Command6");
    QVERIFY2(TextOf(window(), "Text1").contains(inProgram),
             qUtf8Printable(Visible(TextOf(window(), "Text1"))));
}

void HoleMachiningWindowTest::longTextsAreKept_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("one-line box Text12, the lead text") << "Text12";
    QTest::newRow("combo field Combo12, the safe height") << "Combo12";
}

// Qt's one-line fields stop at 32767 characters unless told otherwise; the boxes take any length.
void HoleMachiningWindowTest::longTextsAreKept()
{
    QFETCH(QString, name);
    // Fetched as a plain QWidget because the rows name two different classes. For a combo box the
    // line edit inside it is the field that limits the length.
    QWidget& widget = window().control<QWidget>(name);
    auto* field = qobject_cast<QLineEdit*>(&widget);
    if (auto* combo = qobject_cast<QComboBox*>(&widget))
        field = combo->lineEdit();
    QVERIFY(field);
    // 40,000 is above the limit of 32767, so a field left at Qt's default would cut the text
    // short.
    const QString pasted(40'000, u'9');
    // Combo12 starts with 50.0, which would otherwise add four characters to the size compared
    // below.
    field->clear();
    field->insert(pasted);
    QCOMPARE(TextOf(window(), name).size(), pasted.size());

    Type(window(), "Text13", "-10");
    Click(window(), "Command6");
    // The program must carry the whole text too, so no later step may shorten it.
    QVERIFY(TextOf(window(), "Text1").contains(pasted));
}

// The three multi-line boxes turn typing into capitals. The other 19 fields keep it as typed, so
// their rows expect the typed string itself.
void HoleMachiningWindowTest::upperCaseTyping_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    // upperCaseTyping() types the same string from its own literal, so the two must be changed
    // together.
    const QString typed = QStringLiteral("g90x50.y-30.");
    QTest::newRow("Text6") << "Text6"
                           << "G90X50.Y-30.";
    QTest::newRow("Text1") << "Text1"
                           << "G90X50.Y-30.";
    QTest::newRow("Text29") << "Text29"
                            << "G90X50.Y-30.";
    for (const char* keeps : {"Text14", "Text15", "Text13", "Text5", "Text22", "Text2", "Text23",
                              "Text24", "Text11", "Text12", "Combo2", "Combo6", "Combo15",
                              "Combo12", "Combo1", "Combo11", "Combo4", "Combo8", "Combo3"})
        QTest::newRow(keeps) << keeps << typed;
}

void HoleMachiningWindowTest::upperCaseTyping()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    Type(window(), name, QStringLiteral("g90x50.y-30."));
    QCOMPARE(TextOf(window(), name), shown);
}

// Fills all three boxes, then presses each clear button and checks the other two boxes as well as
// the emptied one.
void HoleMachiningWindowTest::clearButtonsEmptyOnlyTheirBox()
{
    Type(window(), "Text6", "X1.Y1.");
    Type(window(), "Text1", "G81");
    Type(window(), "Text29", "M30");

    Click(window(), "Command11");
    QCOMPARE(TextOf(window(), "Text6"), QString());
    QCOMPARE(TextOf(window(), "Text1"), QStringLiteral("G81"));
    QCOMPARE(TextOf(window(), "Text29"), QStringLiteral("M30"));

    // Text6 was emptied by the step before, so it is filled again to show that Command12 leaves it
    // alone.
    Type(window(), "Text6", "X1.Y1.");
    Click(window(), "Command12");
    QCOMPARE(TextOf(window(), "Text29"), QString());
    QCOMPARE(TextOf(window(), "Text6"), QStringLiteral("X1.Y1."));
    QCOMPARE(TextOf(window(), "Text1"), QStringLiteral("G81"));
}

void HoleMachiningWindowTest::openFillsText6AndSaveWritesText29()
{
    // Declared before the files, so it is destroyed after them. The handles are closed by the time
    // the folder is removed, which Windows needs.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString positions = folder.filePath(QStringLiteral("holes.txt"));
    QFile file(positions);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The last line has no line end and is in lower case, which tests both points in the
    // comparison after loading.
    file.write("X1.Y1.\r\nx2.y2.");
    // Closing writes the buffered bytes out, so the window finds the whole text when it reads the
    // file.
    file.close();

    // The answer has to be set before the click, because the dialog asks for it while the click is
    // being handled.
    dialog().answer(positions);
    Click(window(), "Command15");
    QCOMPARE(dialog().filter(), kOpenFilter);
    // Loading adds the missing final line end but leaves x2.y2. in lower case: only typing is
    // turned into capitals.
    QCOMPARE(TextOf(window(), "Text6"), QStringLiteral("X1.Y1.\r\nx2.y2.\r\n"));

    Type(window(), "Text1", "Text1 is not saved");
    Type(window(), "Text29", "o1\n");
    const QString saved = folder.filePath(QStringLiteral("program.nc"));
    dialog().answer(saved);
    Click(window(), "Command1");
    QCOMPARE(dialog().filter(), kSaveFilter);
    QCOMPARE(dialog().defaultExt(), QStringLiteral("txt"));
    QFile written(saved);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The typed line end is stored as a carriage return and line feed, and saving adds one more,
    // so o1 with one line end becomes O1 with two.
    QCOMPARE(written.readAll(), QByteArray("O1\r\n\r\n"));
    QVERIFY(boxes().shown().isEmpty());
}

// Each row gives the menu item, the title of its box and a piece of text the box must contain.
void HoleMachiningWindowTest::helpItems_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("textHolds");
    QTest::newRow("how to") << "mnuA"
                            << "使用方法"
                            << "「連結」";
    QTest::newRow("version") << "mnuAbout"
                             << "バ－ジョン情報" << QStringLiteral("Tavrel 1.0.0");
}

// The help items show their box and change nothing else.
void HoleMachiningWindowTest::helpItems()
{
    QFETCH(QString, item);
    QFETCH(QString, title);
    QFETCH(QString, textHolds);
    // Gives the window some content, so a help item that altered the positions would be noticed.
    Type(window(), "Text6", "X1.Y1.");

    shared::testing::CheckHelpItem(window(), boxes(), item, title, textHolds);

    QCOMPARE(boxes().shown().size(), 1);
    QCOMPARE(TextOf(window(), "Text6"), QStringLiteral("X1.Y1."));
    QVERIFY(dialog().calls().isEmpty());
}

// Widening uncovers Text12 and Text11 at the former right edge; narrowing hides what lies beyond
// the new edge. No control moves or grows.
void HoleMachiningWindowTest::holeCheckStartsAtTheBoxThatHoldsTheProgram_data()
{
    QTest::addColumn<bool>("link");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("title");

    // Without linking, Text29 is empty and the check reads Text1, whose program has two holes.
    // With linking, Text29 holds the earlier program with one.
    QTest::newRow("nothing linked: the output box") << false << "NC文自動作成BOX"
                                                    << "穴位置の確認 — 穴 2、警告 0";
    QTest::newRow("one position linked, two generated: the accumulation box")
        << true << "簡易BOX"
        << "穴位置の確認 — 穴 1、警告 0";
}

// F7 in the position box opens the check window; Text29 is chosen once it holds a program.
void HoleMachiningWindowTest::holeCheckStartsAtTheBoxThatHoldsTheProgram()
{
    QFETCH(bool, link);
    Type(window(), "Text13", "-10");
    Type(window(), "Text6", "X50.Y-30.\n");
    Click(window(), "Command6");
    if (link)
        Click(window(), "Command3");
    // Generating again after the link makes the two boxes differ, one hole in Text29 and two in
    // Text1. The hole count in the title then tells which box was read.
    Type(window(), "Text6", "X50.Y-30.\nX80.Y-30.\n");
    Click(window(), "Command6");

    QTest::keyClick(&window().control<shared::TextBox>("Text6"), Qt::Key_F7);
    // The check window is looked up as a child of the main window, and the pointer is tested
    // before it is used.
    auto* check = window().findChild<holecheck::HoleCheckWindow*>();
    QVERIFY(check);
    QVERIFY(check->isVisible());
    // QTEST compares with the column named chosen in the current row, so that column needs no
    // QFETCH.
    QTEST(check->findChild<QComboBox*>("boxChoice")->currentText(), "chosen");
    QFETCH(QString, title);
    QTRY_COMPARE(check->windowTitle(), title); // read away from the window's thread
    // F7 must act as a command only and leave the positions as they were.
    QCOMPARE(TextOf(window(), "Text6"), QStringLiteral("X50.Y-30.\r\nX80.Y-30.\r\n"));
}

void HoleMachiningWindowTest::resizingMovesNothing()
{
    // Taken before any resizing, as the reference for the comparison at the end.
    const QList<QRect> places = shared::testing::ControlPlaces(window());
    QWidget* client = window().centralWidget();
    // Text12 and Text11 start at 11880 twips, which is pixel 792 and exactly the width of the
    // client area, so no part of them shows yet.
    QVERIFY(window().control<QLineEdit>("Text12").visibleRegion().isEmpty());
    QVERIFY(window().control<QLineEdit>("Text11").visibleRegion().isEmpty());

    window().resize(window().width() + 40, window().height());
    // 792 + 40 = 832. The window system may apply the new size later, so the check is repeated
    // until it holds or times out.
    QTRY_COMPARE(client->width(), 832);
    // Both boxes are 150 twips wide, so they cover pixels 792 to 802 and now lie well inside the
    // 832.
    QVERIFY(!window().control<QLineEdit>("Text12").visibleRegion().isEmpty());
    QVERIFY(!window().control<QLineEdit>("Text11").visibleRegion().isEmpty());

    window().resize(400, 300);
    QTRY_COMPARE(client->width(), 400);
    // Text29 begins at 7680 / 15 = 512, beyond the new width of 400.
    QVERIFY(window().control<TextBox>("Text29").visibleRegion().isEmpty());

    QCOMPARE(shared::testing::ControlPlaces(window()), places);
}

// Closing the window with unsaved text ends the program's event loop at once, asking nothing.
void HoleMachiningWindowTest::closingEndsWithoutAQuestion()
{
    Type(window(), "Text29", "o1\nunsaved");
    // The zero delay makes the close happen inside the event loop started below. Closing before
    // that would leave the loop with nothing to end it.
    QTimer::singleShot(0, &window(), [this] { window().close(); });
    // A guard against hanging: if the loop is still running after ten seconds, it is ended with 1
    // and the comparison below fails.
    QTimer hung;
    hung.setSingleShot(true);
    connect(&hung, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    hung.start(10'000);

    // The loop returns 0 when closing the last window ends it, so the result tells a normal end
    // from the guard's.
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!window().isVisible());
    QVERIFY(boxes().shown().isEmpty());
    QVERIFY(dialog().calls().isEmpty());
}

// Creates the QApplication and runs the slots. The moc file is included after it because a class
// with Q_OBJECT defined in a .cpp file needs its generated code in the same file.
QTEST_MAIN(HoleMachiningWindowTest)
#include "HoleMachiningWindowTest.moc"
