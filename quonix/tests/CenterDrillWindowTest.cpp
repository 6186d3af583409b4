// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "quonix/CenterDrillWindow.h"

#include "shared/App.h"
#include "shared/TextBox.h"
#include "shared/testing/DesignCheck.h"
#include "shared/testing/FormDriver.h"
#include "shared/testing/ScriptedForm.h"
#include "shared/testing/ScriptedModal.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using quonix::CenterDrillWindow;
using shared::TextBox;
using shared::testing::DesignRow;
using shared::testing::ScriptedFileDialog;
using shared::testing::ScriptedMessageBoxes;
using shared::testing::Visible;
using CallKind = ScriptedFileDialog::CallKind;

namespace {

// The trailing underscore keeps the constant apart from namespace std, which this code also uses.
constexpr auto std_ = shared::testing::kStandardColour;

// The window's design, written here a second time and on its own.
// clang-format off
const DesignRow kDesign[] = {
    {"Command1",  "QPushButton",     5160, 3600,  855,  375, 0xFFFF00, std_,     9,     false},
    {"Text12",    "QLineEdit",      11880, 7200,  150,  270, std_,     std_,     9,     false},
    {"Text11",    "QLineEdit",      11880, 7440,  150,  270, std_,     std_,     9,     false},
    {"Command15", "QPushButton",     1320, 3240,  735,  375, 0xFFFF00, std_,     9,     false},
    {"Command12", "QPushButton",     6240, 3600,  855,  375, 0xFF80FF, std_,     9,     false},
    {"Command11", "QPushButton",     2160, 3240,  855,  375, 0xFF80FF, std_,     9,     false},
    {"Combo2",    "QComboBox",       1920, 3960,  855,  300, 0x004040, 0xFFFFFF, 9,     false},
    {"Command6",  "QPushButton",     3240, 3960, 1695,  615, 0x00C0C0, std_,     9,     false},
    {"Text1",     "shared::TextBox", 3960,  480, 3975, 3015, 0x004040, 0xFFFFFF, 11.25, false},
    {"Text6",     "shared::TextBox",  240,  480, 3495, 2655, 0x804040, 0xFFFFFF, 12,    false},
    {"Label35",   "QLabel",          4680,  120, 2895,  375, std_,     std_,     12,    true},
    {"Label24",   "QLabel",             0, 3360, 1335,  255, std_,     std_,     9,     false},
    {"Label7",    "QLabel",           840,  120, 2535,  375, std_,     0x0000FF, 12,    true},
    {"Label16",   "QLabel",          1080, 3960,  975,  375, std_,     std_,     11.25, false},
};
// clang-format on

const QStringList kTabOrder{"Text6",     "Combo2",    "Text1",  "Command6", "Command11",
                            "Command12", "Command15", "Text11", "Text12",   "Command1"};

// startState compares the whole list, so order and count matter as well as the texts; "1", the
// first, is also the value the window opens with.
const QStringList kTools{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"};

// The filters as the operator sees them described, not taken from the program.
const QString kOpenFilter =
    QStringLiteral("すべてのファイル(*.*)|*.*|*.dnc|*.dnc|*.txt|*.txt|*.csv|*.csv");
// Description and pattern alternate between the bars, three pairs here; the save test compares the
// whole string, so the order of the pairs counts too.
const QString kSaveFilter = QStringLiteral("テキストファイル(*.txt)|*.txt|*.dnc|*.dnc|*.nc|*.nc");

// QUONIX_TEST_DATA has to be a string literal from the build, as it is joined to "/" at compile
// time. The golden files are read as UTF-8.
QString Golden(const QString& name)
{
    return QString::fromUtf8(
        shared::testing::ReadWholeFile(QStringLiteral(QUONIX_TEST_DATA "/") + name));
}

// Creates the file or empties an existing one. A failure ends the whole run with qFatal, because a
// QVERIFY in here would return from this helper alone and let the test go on without its file.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // write() returns the number of bytes taken, or -1, so the comparison catches a short write as
    // well as a failed one.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qUtf8Printable(path));
}

using Typing = QList<QPair<QString, QString>>; // control, keys typed into it

} // namespace

class CenterDrillWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startState();
    void windowFrame();
    void layout_data();
    void layout();
    void labelsAreTransparentAndCovered();
    void labelsShowWholeInEveryFontOfTheChoice();
    void accessibleNames_data();
    void accessibleNames();
    void tabOrder();
    void generation_data();
    void generation();
    void upperCaseTyping_data();
    void upperCaseTyping();
    void clearButtons_data();
    void clearButtons();
    void saveWritesText1WithEdits();
    void openFillsText6WithQuonixFilter();
    void cancelledOpenKeepsText6();
    void helpItems_data();
    void helpItems();
    void resizingMovesNothing();

private:
    // These accessors and the helpers below go through m_form, so they may be used only between
    // init() and cleanup().
    CenterDrillWindow& window() const { return m_form->window(); }
    ScriptedFileDialog& dialog() const { return m_form->dialog(); }
    ScriptedMessageBoxes& boxes() const { return m_form->boxes(); }
    QString textOf(const QString& name) const { return shared::testing::TextOf(window(), name); }
    void type(const QString& name, const QString& keys)
    {
        shared::testing::Type(window(), name, keys);
    }
    void click(const QString& button) { shared::testing::Click(window(), button); }

    // Optional so that the window is built in init(), after initTestCase() has set up the
    // application, and not together with the test object.
    std::optional<shared::testing::ScriptedForm<CenterDrillWindow>> m_form;
};

void CenterDrillWindowTest::initTestCase()
{
    // Has to come before the first window: style, palette and font substitutes set here decide how
    // the controls look and measure.
    shared::SetUpApplication(*qApp, QStringLiteral("Quonix"));
}

void CenterDrillWindowTest::init()
{
    m_form.emplace();
    // Typing and focus checks need an active window. If this fails, Qt Test does not run the test
    // function for that row.
    QVERIFY(m_form->waitActive());
}

void CenterDrillWindowTest::cleanup()
{
    // Runs after a failed test too, so a window left half-way through one row does not reach the
    // next.
    m_form.reset();
}

void CenterDrillWindowTest::startState()
{
    for (const char* box : {"Text6", "Text1", "Text11", "Text12"})
        QCOMPARE(textOf(box), QString());

    auto& combo2 = window().control<QComboBox>("Combo2");
    QVERIFY(combo2.isEditable());
    QCOMPARE(combo2.currentText(), QStringLiteral("1"));
    QStringList items;
    for (int i = 0; i < combo2.count(); ++i) {
        items << combo2.itemText(i);
        // An invalid QVariant means that the item carries nothing besides its text.
        QCOMPARE(combo2.itemData(i), QVariant());
    }
    QCOMPARE(items, kTools);

    QCOMPARE(shared::testing::OwnerOfFocus(window()), QStringLiteral("Text6"));
    QVERIFY(boxes().shown().isEmpty());
    QVERIFY(dialog().calls().isEmpty());
}

// A pixel is 15 twips here: 8235 / 15 = 549 and 4830 / 15 = 322 for the size, 720 / 15 = 48 and
// 1185 / 15 = 79 for the position.
void CenterDrillWindowTest::windowFrame()
{
    // 8235 × 4830 twips at 720, 1185.
    shared::testing::CheckWindowFrame(window(), QStringLiteral("Quonix"), QSize(549, 322),
                                      QPoint(48, 79));
}

// Passes the index into kDesign and names the row after its control, so a wrong control is
// reported by name and a new line in the table is tested without further code.
void CenterDrillWindowTest::layout_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(kDesign)); ++i)
        QTest::newRow(kDesign[i].name) << i;
}

void CenterDrillWindowTest::layout()
{
    QFETCH(int, row);
    shared::testing::CheckControl(window(), kDesign[row]);
}

// Four is the number of QLabel rows in kDesign. In each pair below the two rectangles overlap, so
// the stacking order shows: Label16 reaches to 1080 + 975 = 2055 twips while Combo2 starts at
// 1920, which puts 9 pixels of the label under the box.
void CenterDrillWindowTest::labelsAreTransparentAndCovered()
{
    shared::testing::CheckLabels(window(), 4);
    shared::testing::CheckCovers(window(), QStringLiteral("Combo2"), QStringLiteral("Label16"));
    shared::testing::CheckCovers(window(), QStringLiteral("Text1"), QStringLiteral("Label35"));
    shared::testing::CheckCovers(window(), QStringLiteral("Text6"), QStringLiteral("Label7"));
    shared::testing::CheckCovers(window(), QStringLiteral("Command15"), QStringLiteral("Label24"));
}

// Whichever font the start chooses on this machine, no caption is cut.
void CenterDrillWindowTest::labelsShowWholeInEveryFontOfTheChoice()
{
    shared::testing::CheckLabelsWithEachFont([] { return std::make_unique<CenterDrillWindow>(); },
                                             4);
}

void CenterDrillWindowTest::accessibleNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accessible");
    QTest::newRow("Text6") << "Text6"
                           << "X,Y座標入力BOX";
    QTest::newRow("Text1") << "Text1"
                           << "NC文自動作成BOX";
    QTest::newRow("Combo2") << "Combo2"
                            << "工具No.";
    QTest::newRow("Command6 from its caption") << "Command6"
                                               << "NC文";
    QTest::newRow("Command15 from its caption") << "Command15"
                                                << "開く";
    QTest::newRow("Command1 from its caption") << "Command1"
                                               << "保存";
    QTest::newRow("Command12 from its caption") << "Command12"
                                                << "クリア－";
}

void CenterDrillWindowTest::accessibleNames()
{
    QFETCH(QString, name);
    QFETCH(QString, accessible);
    const QStringList told = shared::testing::AccessibleNames(window(), name);
    // A control may report several names, so one match is enough; on failure the message lists
    // them all.
    QVERIFY2(told.contains(accessible), qUtf8Printable(told.join(u'|')));
}

// Text11 and Text12 take the focus between "開く" and "保存" although nobody can see them.
void CenterDrillWindowTest::tabOrder()
{
    // Ten presses from Text6 lead through the other nine controls and back, so the walk has eleven
    // entries with Text6 at both ends.
    const qsizetype presses = kTabOrder.size();
    QCOMPARE(shared::testing::FocusWalk(window(), presses, true), kTabOrder + QStringList{"Text6"});

    // Counts from index 9 down to 0, where Text6 closes the circle. The index must be signed, or i
    // >= 0 would never turn false.
    QStringList backward{"Text6"};
    for (qsizetype i = presses - 1; i >= 0; --i)
        backward << kTabOrder[i];
    QCOMPARE(shared::testing::FocusWalk(window(), presses, false), backward);
}

// Each row gives the keys typed before "NC文" is pressed and the golden file the output must match.
void CenterDrillWindowTest::generation_data()
{
    QTest::addColumn<Typing>("typing");
    QTest::addColumn<QString>("golden");

    QTest::newRow("start values") << Typing{} << "start-values.nc";
    QTest::newRow("tool 14 and two positions typed in lower case")
        << Typing{{"Combo2", "14"}, {"Text6", "x50.y-30.\nx80.y-30.\n"}}
        << "tool-14-two-positions.nc";
    // Combo2 leaves "a" as typed while Text6 turns its text into capitals, as upperCaseTyping
    // checks.
    QTest::newRow("lower-case tool kept, last position without line end")
        << Typing{{"Combo2", "a"}, {"Text6", "x1.y1."}} << "lower-case-tool-open-last-line.nc";
    QTest::newRow("empty tool") << Typing{{"Combo2", ""}, {"Text6", "X1.Y1.\n"}} << "empty-tool.nc";
    // Shares the golden file of the start values, so anything taken from these two boxes would
    // show as a difference.
    QTest::newRow("Text11 and Text12 feed nothing")
        << Typing{{"Text11", "X9.Y9."}, {"Text12", "(LEAD)"}} << "start-values.nc";
}

void CenterDrillWindowTest::generation()
{
    QFETCH(Typing, typing);
    QFETCH(QString, golden);

    for (const auto& [name, keys] : typing)
        type(name, keys);
    // Read after the typing, so it holds the text as the box changed it; the comparison at the end
    // shows that generating leaves the positions alone.
    const QString positions = textOf("Text6");
    click("Command6");
    QCOMPARE(Visible(textOf("Text1")), Visible(Golden(golden)));

    type("Text1", "(edited)");
    click("Command6"); // replaces the edited text, does not append
    QCOMPARE(Visible(textOf("Text1")), Visible(Golden(golden)));
    QCOMPARE(textOf("Text6"), positions);
    QVERIFY(boxes().shown().isEmpty());
    QVERIFY(dialog().calls().isEmpty());
}

void CenterDrillWindowTest::upperCaseTyping_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    // upperCaseTyping types the same keys from its own literal, so the two have to change
    // together.
    const QString typed = QStringLiteral("g90x50.y-30.");
    QTest::newRow("Text6") << "Text6"
                           << "G90X50.Y-30.";
    QTest::newRow("Text1") << "Text1"
                           << "G90X50.Y-30.";
    for (const char* keeps : {"Combo2", "Text11", "Text12"})
        QTest::newRow(keeps) << keeps << typed;
}

void CenterDrillWindowTest::upperCaseTyping()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    type(name, QStringLiteral("g90x50.y-30."));
    QCOMPARE(textOf(name), shown);
}

// The buttons share a caption, so the rows tell them apart by place: Text6 ends at 480 + 2655 =
// 3135 twips, just above Command11 at 3240, and Text1 at 3495, just above Command12 at 3600.
void CenterDrillWindowTest::clearButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("emptied");
    QTest::addColumn<QString>("kept");
    QTest::newRow("Command11 under the position box") << "Command11"
                                                      << "Text6"
                                                      << "Text1";
    QTest::newRow("Command12 under the output box") << "Command12"
                                                    << "Text1"
                                                    << "Text6";
}

// Each "クリア－" empties only its own box, an empty one included.
void CenterDrillWindowTest::clearButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, emptied);
    QFETCH(QString, kept);
    type(emptied, "X1.Y1.\nX2.Y2.");
    type(kept, "G81");

    // The second press meets a box that is already empty.
    for (int press = 1; press <= 2; ++press) {
        click(button);
        QCOMPARE(textOf(emptied), QString());
        QCOMPARE(textOf(kept), QStringLiteral("G81"));
    }
    QCOMPARE(textOf("Combo2"), QStringLiteral("1"));
    QVERIFY(dialog().calls().isEmpty());
}

// What is saved is Text1 as it stands, the operator's edits after "NC文" included, and one
// CR LF after it; an existing longer file keeps nothing of its old content.
void CenterDrillWindowTest::saveWritesText1WithEdits()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("program.nc"));
    // Any 'Z' left over from this content would make the byte comparison below fail.
    WriteFile(path, QByteArray(4096, 'Z'));

    type("Text6", "x1.y1.\n");
    click("Command6");
    auto& text1 = window().control<TextBox>("Text1");
    // Goes to the box directly, with Ctrl+End first, so that the keys are added after the
    // generated program.
    text1.setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&text1, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&text1, QStringLiteral("(end)"));
    const QString saved = textOf("Text1");
    // Shows that the edit arrived, in capitals, and that the generated text ends in M30 with no
    // line end after it.
    QVERIFY(saved.endsWith(QStringLiteral("M30(END)")));

    dialog().answer(path);
    click("Command1");

    // Latin-1 is enough for the characters of this program; one outside it would become '?' here.
    QCOMPARE(shared::testing::ReadWholeFile(path), saved.toLatin1() + "\r\n");
    QCOMPARE(dialog().filter(), kSaveFilter);
    QCOMPARE(dialog().defaultExt(), QStringLiteral("txt"));
    QCOMPARE(dialog().calls().constLast().kind, CallKind::ShowSave);
    QCOMPARE(textOf("Text1"), saved);
    QVERIFY(boxes().shown().isEmpty());
}

void CenterDrillWindowTest::openFillsText6WithQuonixFilter()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("holes.nc"));
    // Lower case and a missing last line end are both on purpose, for the comparison after the
    // click.
    WriteFile(path, "X1.Y1.\r\nx2.y2.");
    type("Text6", "X9.Y9.\n");
    type("Text1", "O1");

    dialog().answer(path);
    click("Command15");

    // Text read from a file keeps its lower case, unlike typed text. The open last line gets its
    // CR LF, and the earlier "X9.Y9." is gone.
    QCOMPARE(textOf("Text6"), QStringLiteral("X1.Y1.\r\nx2.y2.\r\n"));
    QCOMPARE(textOf("Text1"), QStringLiteral("O1"));
    // Exactly two calls, in this order: the filter has to be set before the dialog is shown.
    QCOMPARE(dialog().calls().size(), 2);
    QCOMPARE(dialog().calls()[0].kind, CallKind::SetFilter);
    QCOMPARE(dialog().calls()[0].value, kOpenFilter);
    QCOMPARE(dialog().calls()[1].kind, CallKind::ShowOpen);
    QVERIFY(boxes().shown().isEmpty());
}

void CenterDrillWindowTest::cancelledOpenKeepsText6()
{
    type("Text6", "x9.y9.");
    dialog().cancel();
    click("Command15");
    // The capitals come from the typing; the cancelled dialog neither empties nor changes the box.
    QCOMPARE(textOf("Text6"), QStringLiteral("X9.Y9."));
    QVERIFY(boxes().shown().isEmpty());
}

void CenterDrillWindowTest::helpItems_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("textHolds");
    QTest::newRow("how to") << "mnuA"
                            << "使用方法"
                            << "「NC文」";
    // The version is written out here, so this row has to follow when it changes.
    QTest::newRow("version") << "mnuAbout"
                             << "バ－ジョン情報" << QStringLiteral("Quonix 1.0.0");
}

// The help items show their boxes (the how-to for Quonix, the version) and change nothing.
void CenterDrillWindowTest::helpItems()
{
    QFETCH(QString, item);
    QFETCH(QString, title);
    QFETCH(QString, textHolds);
    // Gives the box some content, so that a help item that cleared or replaced it would be
    // noticed.
    type("Text6", "X1.Y1.");

    shared::testing::CheckHelpItem(window(), boxes(), item, title, textHolds);

    QCOMPARE(boxes().shown().size(), 1);
    QCOMPARE(textOf("Text6"), QStringLiteral("X1.Y1."));
    QCOMPARE(textOf("Text1"), QString());
    QCOMPARE(textOf("Combo2"), QStringLiteral("1"));
    QVERIFY(dialog().calls().isEmpty());
}

// Text12 and Text11 lie 243 pixels beyond the right edge; only a much wider window shows them.
void CenterDrillWindowTest::resizingMovesNothing()
{
    const QList<QRect> places = shared::testing::ControlPlaces(window());
    // visibleRegion() leaves out what the parents clip, so it is empty for a control beyond the
    // window's edge even though the control is not hidden.
    auto shows = [this](const char* name) {
        return !window().control<QWidget>(name).visibleRegion().isEmpty();
    };
    QVERIFY(!shows("Text12") && !shows("Text11"));

    // Both directions are needed: the two boxes span 792 to 802 pixels across and start 480 pixels
    // down, below the 322 of the design.
    window().resize(820, window().height() + 200);
    // The window system may apply a resize later, so the width is polled instead of read once.
    QTRY_COMPARE(window().centralWidget()->width(), 820);
    QVERIFY(shows("Text12") && shows("Text11"));

    // Text1 starts at 3960 / 15 = 264 pixels, just outside a width of 250.
    window().resize(250, 200);
    QTRY_COMPARE(window().centralWidget()->width(), 250);
    QVERIFY(!shows("Text1"));

    QCOMPARE(shared::testing::ControlPlaces(window()), places);
}

// Creates the QApplication that qApp refers to and runs the class. The .moc include is needed
// because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(CenterDrillWindowTest)
#include "CenterDrillWindowTest.moc"
