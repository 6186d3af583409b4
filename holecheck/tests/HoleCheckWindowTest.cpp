// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "holecheck/HoleCheckWindow.h"

#include "holecheck/HoleCheckView.h"
#include "holecheck/MachiningTimePanel.h"
#include "shared/App.h"
#include "shared/TextBox.h"
#include "shared/ToolWindow.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

using holecheck::HoleCheckView;
using holecheck::HoleCheckWindow;
using shared::TextBox;

// Memory running out is what the drawing test is about: an allocation too large for the
// sanitizer's allocator must fail as it fails without it, not end the test.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}

namespace {

const QString kReading = QStringLiteral("読み込み中…");
const QString kOutOfMemory = QStringLiteral("メモリが不足しているため、穴位置を表示できません。");

// Tavrel's worked example: peck drilling with T1, then tapping with T2, over two positions.
const QString kTwoTools = QStringLiteral(
    "N1\r\n\r\nT1M06\r\nG90G00X0Y0M03S1000\r\nG43Z50.0H1M08\r\nG99G83Z-15.000R2.0Q3.00F100K0\r\n"
    "X50.Y-30.\r\nX80.Y-30.\r\n\r\nM09\r\nG91G80G28Z0\r\nG49M5\r\n\r\nT2M06\r\nG90G00X0Y0\r\n"
    "G43Z50.0H2M08\r\nM29S500\r\nG99G84Z-12.000R2.0QF625K0\r\nX50.Y-30.\r\nX80.Y-30.\r\n\r\n"
    "M09\r\nG91G80G28Z0\r\nG49M5\r\n");

// The same program with the second position of tool 1 typed without decimal points (line 8).
QString WithWarning()
{
    QString program = kTwoTools;
    program.replace(program.indexOf(QStringLiteral("X80.Y-30.")), 9, QStringLiteral("X80Y-30."));
    return program;
}

// A reading that the test holds until it lets it go, or that runs out of memory; it keeps the
// texts it was given. Its state outlives it, for the window's thread may still be in a reading.
class ScriptedReader {
public:
    ScriptedReader() = default;
    ScriptedReader(const ScriptedReader&) = delete;
    ScriptedReader& operator=(const ScriptedReader&) = delete;
    // Whatever is still held goes on, so that the window can end.
    ~ScriptedReader() { setHolding(false); }

    holecheck::ReadFunction function() const
    {
        return [state = m_state](std::string_view text) {
            std::unique_lock lock(state->mutex);
            state->texts.emplace_back(text);
            const std::size_t number = state->texts.size();
            state->changed.wait(lock, [&] { return !state->holding || state->let >= number; });
            if (state->failing)
                throw std::bad_alloc();
            return nc::ReadHoles(text);
        };
    }

    void setHolding(bool holding)
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->holding = holding;
        m_state->changed.notify_all();
    }
    void setFailing(bool failing)
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->failing = failing;
    }
    // Lets the next held reading go.
    void letOneGo()
    {
        const std::lock_guard lock(m_state->mutex);
        ++m_state->let;
        m_state->changed.notify_all();
    }
    // Waits until `count` readings have started; their texts.
    QStringList started(std::size_t count) const
    {
        static_cast<void>(
            QTest::qWaitFor([&] { return texts().size() >= static_cast<qsizetype>(count); }));
        return texts();
    }
    QStringList texts() const
    {
        const std::lock_guard lock(m_state->mutex);
        QStringList texts;
        for (const std::string& text : m_state->texts)
            texts << QString::fromStdString(text);
        return texts;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::string> texts;
        std::size_t let = 0; // readings let go while holding
        bool holding = false;
        bool failing = false;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// A program's window stand-in: two boxes and the menu item that opens their check window, or
// with a reading of the test's own, the window made over them.
struct Fixture {
    explicit Fixture(const QString& firstText, const QString& secondText = {},
                     std::size_t tools = 14, holecheck::ReadFunction read = {})
    {
        owner.resize(400, 300);
        first = new TextBox(&owner);
        second = new TextBox(&owner);
        first->setText(firstText);
        second->setText(secondText);
        std::vector<holecheck::HoleCheckSource> sources{{QStringLiteral("NC文自動作成BOX"), first},
                                                        {QStringLiteral("簡易BOX"), second}};
        if (read)
            made = new HoleCheckWindow(sources, tools, &owner, std::move(read));
        else
            item = &holecheck::AddHoleCheckItem(menu, owner, sources, tools);
    }

    // The window shown; settled: once it shows the reading of its box.
    HoleCheckWindow* open(bool settled = true)
    {
        if (made)
            made->open();
        else
            item->trigger();
        auto* window = owner.findChild<HoleCheckWindow*>();
        if (!window || !QTest::qWaitForWindowExposed(window))
            return nullptr;
        return !settled || Settled(*window) ? window : nullptr;
    }

    static bool Settled(HoleCheckWindow& window)
    {
        return QTest::qWaitFor([&] { return !window.isReading(); });
    }

    QWidget owner;
    QMenu menu;
    TextBox* first = nullptr;
    TextBox* second = nullptr;
    QAction* item = nullptr;
    HoleCheckWindow* made = nullptr;
};

QString Status(HoleCheckWindow& window)
{
    return window.findChild<QLabel*>(QStringLiteral("status"))->text();
}

HoleCheckView& View(HoleCheckWindow& window)
{
    return *window.findChild<HoleCheckView*>(QStringLiteral("holeView"));
}

QStringList LegendRows(HoleCheckWindow& window)
{
    QStringList rows;
    auto* legend = window.findChild<QListWidget*>(QStringLiteral("legend"));
    for (int i = 0; i < legend->count(); ++i)
        rows << legend->item(i)->text();
    return rows;
}

QStringList WarningRows(HoleCheckWindow& window)
{
    QStringList rows;
    auto* warnings = window.findChild<QListView*>(QStringLiteral("warnings"));
    for (int i = 0; i < warnings->model()->rowCount(); ++i)
        rows << warnings->model()->index(i, 0).data().toString();
    return rows;
}

int CaretLine(const TextBox& box)
{
    int line = -1;
    int index = -1;
    box.getCursorPosition(&line, &index);
    return line;
}

} // namespace

// The check window over real boxes, offscreen: what it reads and tells, what it draws where, and
// what a click, a key, the wheel and a drag do.
class HoleCheckWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void titleLegendAndWarnings_data();
    void titleLegendAndWarnings();
    void legendSaysTheToolRule_data();
    void legendSaysTheToolRule();
    void followsTheBoxLive();
    void followsAWholeNewText();
    void startsAtTheLastBoxWithText_data();
    void startsAtTheLastBoxWithText();
    void choosingTheOtherBoxReadsIt();
    void openingAgainRaisesTheSameWindow();
    void shortcutOpensIt();
    void holePixelHasItsColour_data();
    void holePixelHasItsColour();
    void warningMovesCaret_data();
    void warningMovesCaret();
    void warningChosenBeforeTheReadingCaughtUp();
    void clickOnHoleMovesCaret();
    void hoverTellsTheHole_data();
    void hoverTellsTheHole();
    void wheelZoomsAboutThePointer();
    void dragPansAndDoubleClickFits();
    void warningsBeyondTheKeptOnesAreCounted();
    void readingUnderWayIsShown();
    void overtakenReadingIsDropped();
    void largeReadingGoesBeforeTheNext_data();
    void largeReadingGoesBeforeTheNext();
    void memoryRunningOutIsTold_data();
    void memoryRunningOutIsTold();
    void memoryRunningOutForTheDrawing();
    void closingFreesTheReading_data();
    void closingFreesTheReading();
    void boxGoneBeforeTheWindow_data();
    void boxGoneBeforeTheWindow();
    void emptyBoxSaysThereIsNoProgram_data();
    void emptyBoxSaysThereIsNoProgram();
    void closingKeys_data();
    void closingKeys();
    void opensInsideTheScreenAndRemembersItsPlace();
};

void HoleCheckWindowTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QFile::remove(shared::WindowPlacesPath());
    shared::SetUpApplication(*qApp, QStringLiteral("Tavrel"));
}

void HoleCheckWindowTest::titleLegendAndWarnings_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("legend");
    QTest::addColumn<QStringList>("warnings");

    QTest::newRow("worked example, two tools")
        << kTwoTools << QStringLiteral("穴位置の確認 — 穴 4、警告 0")
        << QStringList({"T1　G83　穴 2", "T2　G84　穴 2"}) << QStringList();
    QTest::newRow("no decimal point")
        << WithWarning() << QStringLiteral("穴位置の確認 — 穴 4、警告 1")
        << QStringList({"T1　G83　穴 2", "T2　G84　穴 2"})
        << QStringList({"8行目：X80 に小数点がありません（0.080 mm "
                        "として解釈されます）。"});
    QTest::newRow("holes before a tool, two cycles of one tool")
        << QStringLiteral("G81Z-1.K0\nX1.\nT5\nX2.\nG82X3.\nX.\n")
        << QStringLiteral("穴位置の確認 — 穴 4、警告 2")
        << QStringList({"工具なし　G81　穴 1", "T5　G81/G82　穴 3"})
        << QStringList({"2行目：X1. の穴に工具（T）の指定がありません。",
                        "6行目：X. に数値がありません。"});
    QTest::newRow("percent signs in the T word")
        << QStringLiteral("G81Z-1.K0\nT%1%2\nX1.\nX2.\n")
        << QStringLiteral("穴位置の確認 — 穴 2、警告 0") << QStringList({"T%1%2　G81　穴 2"})
        << QStringList();
    QTest::newRow("a hole drilled three times at one place")
        << QStringLiteral("T1M06\nG90G81Z-1.R1.K0\nX1.K3\nX2.\n")
        << QStringLiteral("穴位置の確認 — 穴 4、警告 0") << QStringList({"T1　G81　穴 4"})
        << QStringList();
    QTest::newRow("a full-width letter")
        << QStringLiteral("T1M06\nG90G81Z-1.R1.K0\nＸ1.\n")
        << QStringLiteral("穴位置の確認 — 穴 0、警告 1") << QStringList()
        << QStringList({"3行目：全角文字「Ｘ」（U+FF38）があります。半角で入力し直してください。"});
    QTest::newRow("program without holes")
        << QStringLiteral("G90G00X0Y0\n") << QStringLiteral("穴位置の確認 — 穴 0、警告 0")
        << QStringList() << QStringList();
}

void HoleCheckWindowTest::titleLegendAndWarnings()
{
    QFETCH(QString, program);
    Fixture fixture(program);
    HoleCheckWindow* window = fixture.open();
    QVERIFY(window);
    QFETCH(QString, title);
    QCOMPARE(window->windowTitle(), title);
    QTEST(LegendRows(*window), "legend");
    QTEST(WarningRows(*window), "warnings");
}

void HoleCheckWindowTest::legendSaysTheToolRule_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("label");
    QTest::newRow("tools changed by M06") << kTwoTools << QStringLiteral("工具（M06 で交換）");
    QTest::newRow("no M06, as on a turret")
        << QStringLiteral("T1\nG81Z-1.R1.\nX1.\n") << QStringLiteral("工具（T で指定、M06 なし）");
}

void HoleCheckWindowTest::legendSaysTheToolRule()
{
    QFETCH(QString, program);
    Fixture fixture(program);
    HoleCheckWindow* window = fixture.open();
    QVERIFY(window);
    QTEST(window->findChild<QLabel*>(QStringLiteral("legendLabel"))->text(), "label");
}

void HoleCheckWindowTest::followsTheBoxLive()
{
    Fixture fixture(kTwoTools);
    HoleCheckWindow* window = fixture.open();
    QVERIFY(window);
    fixture.first->setFocus();
    fixture.first->SendScintilla(TextBox::SCI_DOCUMENTEND);
    QTest::keyClicks(fixture.first, "T3M06\rG81X5");
    QTRY_COMPARE(window->windowTitle(), QStringLiteral("穴位置の確認 — 穴 5、警告 1"));
    QCOMPARE(LegendRows(*window), QStringList({"T1　G83　穴 2", "T2　G84　穴 2", "T3　G81　穴 1"}));
}

// A text set whole, or a box emptied by its clear button, gives the box another document, of
// which Scintilla tells no change.
void HoleCheckWindowTest::followsAWholeNewText()
{
    Fixture fixture(kTwoTools);
    HoleCheckWindow* window = fixture.open();
    QVERIFY(window);
    fixture.first->setText({});
    QTRY_COMPARE(window->windowTitle(), QStringLiteral("穴位置の確認 — 穴 0、警告 0"));
    fixture.first->setText(QStringLiteral("T1\nG81Z-1.K0\nX1.\n"));
    QTRY_COMPARE(window->windowTitle(), QStringLiteral("穴位置の確認 — 穴 1、警告 0"));
}

void HoleCheckWindowTest::startsAtTheLastBoxWithText_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("title");

    const QString one = QStringLiteral("T1\nG81X1.\n");
    QTest::newRow("second box holds text") << kTwoTools << one << "簡易BOX"
                                           << "穴位置の確認 — 穴 1、警告 0";
    QTest::newRow("second box empty") << kTwoTools << QString() << "NC文自動作成BOX"
                                      << "穴位置の確認 — 穴 4、警告 0";
    QTest::newRow("both empty") << QString() << QString() << "NC文自動作成BOX"
                                << "穴位置の確認 — 穴 0、警告 0";
}

void HoleCheckWindowTest::startsAtTheLastBoxWithText()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    Fixture fixture(first, second);
    HoleCheckWindow* window = fixture.open();
    QVERIFY(window);
    QTEST(window->findChild<QComboBox*>(QStringLiteral("boxChoice"))->currentText(), "chosen");
    QTEST(window->windowTitle(), "title");
}

void HoleCheckWindowTest::choosingTheOtherBoxReadsIt()
{
    Fixture fixture(kTwoTools, QStringLiteral("T1\nG81X1.\n"));
    HoleCheckWindow* window = fixture.open();
    QVERIFY(window);
    window->findChild<QComboBox*>(QStringLiteral("boxChoice"))->setCurrentIndex(0);
    QTRY_COMPARE(window->windowTitle(), QStringLiteral("穴位置の確認 — 穴 4、警告 0"));
    // Now only the first box is followed.
    fixture.second->setText(QString());
    QTest::qWait(HoleCheckWindow::kFollowDelayMs * 2);
    QCOMPARE(window->windowTitle(), QStringLiteral("穴位置の確認 — 穴 4、警告 0"));
}

void HoleCheckWindowTest::openingAgainRaisesTheSameWindow()
{
    Fixture fixture(kTwoTools);
    HoleCheckWindow* window = fixture.open();
    QVERIFY(window);
    window->close();
    fixture.first->setText(WithWarning()); // read again when it opens
    QCOMPARE(fixture.open(), window);
    QVERIFY(window->isVisible());
    QCOMPARE(fixture.owner.findChildren<HoleCheckWindow*>().size(), 1);
    QCOMPARE(window->windowTitle(), QStringLiteral("穴位置の確認 — 穴 4、警告 1"));
}

void HoleCheckWindowTest::shortcutOpensIt()
{
    QMainWindow owner;
    auto* box = new TextBox(&owner);
    box->setText(kTwoTools);
    owner.setCentralWidget(box);
    QMenu* menu = owner.menuBar()->addMenu(QStringLiteral("表示"));
    QAction& item =
        holecheck::AddHoleCheckItem(*menu, owner, {{QStringLiteral("NC文自動作成BOX"), box}}, 14);
    QCOMPARE(item.shortcut(), QKeySequence(Qt::Key_F7));
    owner.show();
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_F7);
    auto* window = owner.findChild<HoleCheckWindow*>();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(box->text(), kTwoTools); // the key typed nothing
}

void HoleCheckWindowTest::holePixelHasItsColour_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QPointF>("mm");
    QTest::addColumn<QPoint>("offset"); // pixels from the hole's own
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("tools"); // that the program offers

    const QString twoTools = QStringLiteral("T1\nG81X10.Y5.\nT7\nX-20.Y-10.\nX10.Y5.\n");
    QTest::newRow("first tool blue") << QStringLiteral("T1\nG81X10.Y5.\n") << QPointF(10, 5)
                                     << QPoint() << QColor(0x1E64C8) << 14;
    QTest::newRow("second tool green")
        << twoTools << QPointF(-20, -10) << QPoint() << QColor(0x1E9628) << 14;
    QTest::newRow("both tools: the first one's mark")
        << twoTools << QPointF(10, 5) << QPoint(3, 0) << QColor(0x1E64C8) << 14;
    QTest::newRow("both tools: the second one's ring")
        << twoTools << QPointF(10, 5) << QPoint(0, -5) << QColor(0x1E9628) << 14;
    // Each tool that the program offers has its own colour, and its own ring where another drills
    // too; beyond them, the colours come round again.
    const QString eightTools =
        QStringLiteral("G81Z-1.K0\nT1\nX10.Y5.\nT2\nX2.\nT3\nX3.\nT4\nX4.\nT5\nX5.\nT6\nX6.\n"
                       "T7\nX7.\nT8\nX-20.Y-10.\nX10.Y5.\n");
    QTest::newRow("eighth tool navy")
        << eightTools << QPointF(-20, -10) << QPoint() << QColor(0x283C78) << 14;
    QTest::newRow("eighth tool's ring around the first's mark")
        << eightTools << QPointF(10, 5) << QPoint(0, -5) << QColor(0x283C78) << 14;
    QTest::newRow("eighth of seven tools offered: the first one's colour")
        << eightTools << QPointF(-20, -10) << QPoint() << QColor(0x1E64C8) << 7;
    QTest::newRow("eighth of seven tools offered: no ring of the first around its own mark")
        << eightTools << QPointF(10, 5) << QPoint(0, -5) << QColor(0xFFFFFF) << 7;
    QTest::newRow("one tool: no ring") << QStringLiteral("T1\nG81X10.Y5.\n") << QPointF(10, 5)
                                       << QPoint(0, -5) << QColor(0xFFFFFF) << 14;
    QTest::newRow("warned hole red") << QStringLiteral("T1\nG81X10Y5.\n") << QPointF(0.01, 5)
                                     << QPoint() << QColor(0xFF0000) << 14;
    QTest::newRow("warned hole's ring red") << QStringLiteral("T1\nG81X10Y5.\n") << QPointF(0.01, 5)
                                            << QPoint(-8, 0) << QColor(0xFF0000) << 14;
    // Two holes on one pixel: the warned one is drawn.
    QTest::newRow("warned hole over another on its pixel")
        << QStringLiteral("T1\nG81X10.Y5.\nX10000Y5.\n") << QPointF(10, 5) << QPoint()
        << QColor(0xFF0000) << 14;
    QTest::newRow("far from the origin, zoomed in")
        << QStringLiteral("T1\nG81X100000000000000000000.Y5.\n") << QPointF(1e20, 5) << QPoint()
        << QColor(0x1E64C8) << 14;
    QTest::newRow("no hole: background") << QStringLiteral("T1\nG81X10.Y5.\n") << QPointF(30, 30)
                                         << QPoint() << QColor(0xFFFFFF) << 14;
}

void HoleCheckWindowTest::holePixelHasItsColour()
{
    QFETCH(QString, program);
    QFETCH(int, tools);
    Fixture fixture(program, {}, static_cast<std::size_t>(tools));
    HoleCheckWindow* window = fixture.open();
    QVERIFY(window);
    HoleCheckView& view = View(*window);
    QFETCH(QPointF, mm);
    // The origin in view, or the hole alone where it lies far from it.
    if (mm.x() < 1e6)
        view.setView({0, 0}, 4.0);
    else
        view.setView(mm, 1e6);
    QFETCH(QPoint, offset);
    const QPoint pixel = view.pixelOf(mm) + offset;
    QVERIFY(view.rect().contains(pixel));
    QTEST(view.grab().toImage().pixelColor(pixel), "colour");
}

void HoleCheckWindowTest::warningMovesCaret_data()
{
    QTest::addColumn<bool>("byKeys");
    QTest::newRow("click") << false;
    QTest::newRow("arrow keys and Enter") << true;
}

// The program of Tavrel's two tools with both positions of tool 1 and the second of tool 2
// typed without decimal points: warnings on lines 7, 8 and 20.
void HoleCheckWindowTest::warningMovesCaret()
{
    QString program = WithWarning();
    program.replace(program.indexOf(QStringLiteral("X50.Y-30.")), 9, QStringLiteral("X50Y-30."));
    program.replace(program.lastIndexOf(QStringLiteral("X80.Y-30.")), 9,
                    QStringLiteral("X80Y-30."));
    Fixture fixture(program);
    HoleCheckWindow* window = fixture.open();
    QVERIFY(window);
    QCOMPARE(WarningRows(*window).size(), 3);
    auto* warnings = window->findChild<QListView*>(QStringLiteral("warnings"));
    QCOMPARE(CaretLine(*fixture.first), 0);
    QFETCH(bool, byKeys);
    if (byKeys) {
        warnings->setFocus();
        warnings->setCurrentIndex(warnings->model()->index(0, 0));
        QTest::keyClick(warnings, Qt::Key_Down);
        QTest::keyClick(warnings, Qt::Key_Return);
    } else {
        const QRect row = warnings->visualRect(warnings->model()->index(1, 0));
        QVERIFY(row.isValid());
        QTest::mouseClick(warnings->viewport(), Qt::LeftButton, {}, row.center());
    }
    QCOMPARE(CaretLine(*fixture.first), 7); // line 8
    QCOMPARE(fixture.first->text(), program);
}

// A warning chosen after an edit that the window has not read yet names a line that may have
// moved: the window reads the box again instead of moving the caret there.
void HoleCheckWindowTest::warningChosenBeforeTheReadingCaughtUp()
{
    Fixture fixture(WithWarning());
    HoleCheckWindow* window = fixture.open();
    QVERIFY(window);
    auto* warnings = window->findChild<QListView*>(QStringLiteral("warnings"));
    const QRect row = warnings->visualRect(warnings->model()->index(0, 0));
    QVERIFY(row.isValid());
    fixture.first->SendScintilla(TextBox::SCI_INSERTTEXT, uintptr_t{0}, "(\xE7\xA9\xB4)\r\n");
    QTest::mouseClick(warnings->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(CaretLine(*fixture.first), 0);
    QTRY_COMPARE(WarningRows(*window),
                 QStringList({"9行目：X80 に小数点がありません（0.080 mm として解釈されます）。"}));
}

void HoleCheckWindowTest::clickOnHoleMovesCaret()
{
    Fixture fixture(kTwoTools);
    HoleCheckWindow* window = fixture.open();
    QVERIFY(window);
    HoleCheckView& view = View(*window);
    view.setView({65, -30}, 4.0);
    view.grab(); // paints, so that the view knows where it drew each hole
    // X80.Y-30. is drilled by both tools; the first one drawn on its pixel is tool 1's, line 8.
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.pixelOf({80, -30}) + QPoint(2, 1));
    QCOMPARE(CaretLine(*fixture.first), 7);
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.pixelOf({65, -30}));
    QCOMPARE(CaretLine(*fixture.first), 7); // no hole there
}

void HoleCheckWindowTest::hoverTellsTheHole_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("tip");

    QTest::newRow("worked example")
        << kTwoTools
        << QStringLiteral("7行目\nX 50.000 mm　Y -30.000 mm\n工具 T1　サイクル G83　深さ Z-15.000");
    QTest::newRow("percent signs in the T word")
        << QStringLiteral("G90G81Z-5.R2.K0\nT%1%2\nX50.Y-30.\n")
        << QStringLiteral(
               "3行目\nX 50.000 mm　Y -30.000 mm\n工具 T%1%2　サイクル G81　深さ Z-5.000");
    QTest::newRow("drilled three times at one place")
        << QStringLiteral("G90G81Z-5.R2.K0\nT1\nX50.Y-30.K3\n")
        << QStringLiteral("3行目\nX 50.000 mm　Y -30.000 mm\n工具 T1　サイクル G81　深さ Z-5.000\n"
                          "同じ位置に 3 回");
    QTest::newRow("warned, and another warning on a line before")
        << QStringLiteral("G90G81Z-5.R2.K0\nX.\nX50.Y-30.K2.5\n")
        << QStringLiteral(
               "3行目\nX 50.000 mm　Y -30.000 mm\n工具 なし　サイクル G81　深さ Z-5.000\n"
               "警告：K2.5 は 0 から 9999 の繰り返し回数ではありません（1 回として表示"
               "しています）。\n警告：X50.Y-30. の穴に工具（T）の指定がありません。");
}

void HoleCheckWindowTest::hoverTellsTheHole()
{
    QFETCH(QString, program);
    Fixture fixture(program);
    HoleCheckWindow* window = fixture.open();
    QVERIFY(window);
    HoleCheckView& view = View(*window);
    view.setView({65, -30}, 4.0);
    view.grab();
    // The tip of an earlier row, and the pointer where it left it, would hide this one's.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    QTest::mouseMove(&view, {1, 1});
    QTest::mouseMove(&view, view.pixelOf({50, -30}));
    QTRY_VERIFY(QToolTip::isVisible());
    // Then the time until the hole is drilled, at the rates of the machine in use (worked by hand
    // in MachiningTimeTest and MachiningTimeWindowTest).
    QFETCH(QString, tip);
    const auto* panel = window->findChild<holecheck::MachiningTimePanel*>();
    QVERIFY(panel);
    const double soFar = nc::ReadTimedHoles(program.toStdString(), panel->profile().settings)
                             .time.secondsAt(tip.section(QStringLiteral("行目"), 0, 0).toUInt());
    QCOMPARE(QToolTip::text(),
             tip + QStringLiteral("\nこの穴まで ") + QString::fromStdString(nc::DurationText(soFar)));
}

void HoleCheckWindowTest::wheelZoomsAboutThePointer()
{
    Fixture fixture(kTwoTools);
    HoleCheckWindow* window = fixture.open();
    QVERIFY(window);
    HoleCheckView& view = View(*window);
    view.setView({0, 0}, 2.0);
    const QPoint at = view.pixelOf({50, -30});
    QWheelEvent wheel(at, view.mapToGlobal(at), {}, {0, 480}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view, &wheel);
    QCOMPARE(view.pixelsPerMm(), 4.0);
    QCOMPARE(view.pixelOf({50, -30}), at);
}

void HoleCheckWindowTest::dragPansAndDoubleClickFits()
{
    Fixture fixture(kTwoTools);
    HoleCheckWindow* window = fixture.open();
    QVERIFY(window);
    HoleCheckView& view = View(*window);
    const QPointF fittedCentre = view.centreMm();
    const double fittedScale = view.pixelsPerMm();
    QCOMPARE(fittedCentre, QPointF(40, -15)); // the holes and the origin

    view.setView({0, 0}, 2.0);
    QTest::mousePress(&view, Qt::LeftButton, {}, {100, 100});
    QTest::mouseMove(&view, {140, 80});
    QTest::mouseRelease(&view, Qt::LeftButton, {}, {140, 80});
    QCOMPARE(view.centreMm(), QPointF(-20, -10)); // 40 px right and 20 px up at 2 px per mm
    QCOMPARE(CaretLine(*fixture.first), 0);       // a drag chooses no hole

    QTest::mouseDClick(&view, Qt::LeftButton, {}, {10, 10});
    QCOMPARE(view.centreMm(), fittedCentre);
    QCOMPARE(view.pixelsPerMm(), fittedScale);
}

// Two warnings a line: of 10,004 the reading keeps 10,000, and the last row counts the rest.
void HoleCheckWindowTest::warningsBeyondTheKeptOnesAreCounted()
{
    QString program = QStringLiteral("T1\nG81Z-1.\n");
    for (int i = 0; i < 5002; ++i)
        program += QStringLiteral("X1Y1\n");
    Fixture fixture(program);
    HoleCheckWindow* window = fixture.open();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("穴位置の確認 — 穴 5002、警告 10004"));
    const QStringList rows = WarningRows(*window);
    QCOMPARE(rows.size(), 10001);
    QCOMPARE(rows[9999],
             QStringLiteral("5002行目：Y1 に小数点がありません（0.001 mm として解釈されます）。"));
    QCOMPARE(rows.last(), QStringLiteral("ほか 4 件"));

    auto* warnings = window->findChild<QListView*>(QStringLiteral("warnings"));
    const QModelIndex last = warnings->model()->index(10000, 0);
    warnings->scrollTo(last);
    QTest::mouseClick(warnings->viewport(), Qt::LeftButton, {},
                      warnings->visualRect(last).center());
    QCOMPARE(CaretLine(*fixture.first), 0); // the rest are on no one line
}

// While a reading is under way the window says so and the box takes keys as ever; the holes
// come once it is done.
void HoleCheckWindowTest::readingUnderWayIsShown()
{
    ScriptedReader reader;
    reader.setHolding(true);
    Fixture fixture(kTwoTools, {}, 14, reader.function());
    HoleCheckWindow* window = fixture.open(false);
    QVERIFY(window);
    QCOMPARE(reader.started(1), QStringList({kTwoTools}));
    QVERIFY(window->isReading());
    QCOMPARE(Status(*window), kReading);
    QCOMPARE(window->windowTitle(), QStringLiteral("穴位置の確認"));

    fixture.first->setFocus();
    fixture.first->SendScintilla(TextBox::SCI_DOCUMENTEND);
    QTest::keyClicks(fixture.first, "T3");
    QCOMPARE(fixture.first->text(), kTwoTools + QStringLiteral("T3"));

    reader.setHolding(false);
    QVERIFY(Fixture::Settled(*window));
    QTRY_COMPARE(window->windowTitle(), QStringLiteral("穴位置の確認 — 穴 4、警告 0"));
    QCOMPARE(Status(*window), QString());
}

// A text given while another is read: the older reading, once done, is never shown.
void HoleCheckWindowTest::overtakenReadingIsDropped()
{
    ScriptedReader reader;
    reader.setHolding(true);
    Fixture fixture(kTwoTools, {}, 14, reader.function());
    HoleCheckWindow* window = fixture.open(false);
    QVERIFY(window);
    QCOMPARE(reader.started(1).size(), 1);

    const QString newer = QStringLiteral("T1\nG81X1.\n");
    fixture.first->setText(newer);
    QTest::qWait(HoleCheckWindow::kFollowDelayMs * 2); // the window asks for the newer text
    reader.letOneGo();
    QCOMPARE(reader.started(2), QStringList({kTwoTools, newer}));
    QTest::qWait(50); // time for the older reading to come back, were it handed back
    QVERIFY(window->isReading());
    QCOMPARE(window->reading().holes.size(), 0U);
    QCOMPARE(window->windowTitle(), QStringLiteral("穴位置の確認"));

    reader.letOneGo();
    QVERIFY(Fixture::Settled(*window));
    QCOMPARE(window->windowTitle(), QStringLiteral("穴位置の確認 — 穴 1、警告 0"));
    QCOMPARE(reader.texts().size(), 2);
}

void HoleCheckWindowTest::largeReadingGoesBeforeTheNext_data()
{
    QTest::addColumn<int>("holes");
    QTest::addColumn<int>("shownMeanwhile");
    QTest::newRow("a few holes stay in view") << 4 << 4;
    QTest::newRow("more than 100,000 go first") << 100'001 << 0;
}

// While a box is read again, a small reading stays in view; a large one goes first, so that two
// are never held at once.
void HoleCheckWindowTest::largeReadingGoesBeforeTheNext()
{
    QFETCH(int, holes);
    QString program = QStringLiteral("T1\nG81Z-1.\n");
    for (int i = 0; i < holes; ++i)
        program += QStringLiteral("X1.\n");
    ScriptedReader reader;
    Fixture fixture(program, {}, 14, reader.function());
    HoleCheckWindow* window = fixture.open();
    QVERIFY(window);
    QCOMPARE(window->reading().holes.size(), static_cast<std::size_t>(holes));

    reader.setHolding(true);
    fixture.first->SendScintilla(TextBox::SCI_DOCUMENTEND);
    fixture.first->setFocus();
    QTest::keyClicks(fixture.first, "X2.");
    QCOMPARE(reader.started(2).size(), 2);
    QVERIFY(window->isReading());
    QTEST(static_cast<int>(window->reading().holes.size()), "shownMeanwhile");

    reader.setHolding(false);
    QVERIFY(Fixture::Settled(*window));
    QCOMPARE(window->reading().holes.size(), static_cast<std::size_t>(holes) + 1);
}

void HoleCheckWindowTest::memoryRunningOutIsTold_data()
{
    QTest::addColumn<bool>("atFirst");
    QTest::newRow("first reading") << true;
    QTest::newRow("reading a change") << false;
}

// Out of memory the window stays open and empty and says why; the box keeps its text, and the
// next text that fits is shown again.
void HoleCheckWindowTest::memoryRunningOutIsTold()
{
    QFETCH(bool, atFirst);
    ScriptedReader reader;
    reader.setFailing(atFirst);
    Fixture fixture(WithWarning(), {}, 14, reader.function());
    HoleCheckWindow* window = fixture.open();
    QVERIFY(window);
    const QString typed = WithWarning() + QStringLiteral("X5.");
    if (!atFirst) {
        QCOMPARE(window->reading().holes.size(), 4U);
        reader.setFailing(true);
        fixture.first->SendScintilla(TextBox::SCI_DOCUMENTEND);
        fixture.first->setFocus();
        QTest::keyClicks(fixture.first, "X5.");
        QTRY_COMPARE(reader.texts().size(), 2);
        QVERIFY(Fixture::Settled(*window));
    }
    QVERIFY(window->isVisible());
    QCOMPARE(Status(*window), kOutOfMemory);
    QCOMPARE(window->windowTitle(), QStringLiteral("穴位置の確認"));
    QCOMPARE(window->reading().holes.size(), 0U);
    QCOMPARE(WarningRows(*window), QStringList());
    QCOMPARE(LegendRows(*window), QStringList());
    HoleCheckView& view = View(*window);
    view.setView({0, 0}, 1.5); // grid lines at every 100 mm
    QCOMPARE(view.grab().toImage().pixelColor(view.pixelOf({50, -30})), QColor(0xFFFFFF));
    QCOMPARE(fixture.first->text(), atFirst ? WithWarning() : typed);

    reader.setFailing(false);
    fixture.first->setText(kTwoTools);
    QTRY_COMPARE(window->windowTitle(), QStringLiteral("穴位置の確認 — 穴 4、警告 0"));
    QCOMPARE(Status(*window), QString());
}

// The drawing's image cannot be had for a view of this size: the view draws nothing, the window
// says why and lets go of the reading.
void HoleCheckWindowTest::memoryRunningOutForTheDrawing()
{
    Fixture fixture(kTwoTools);
    HoleCheckWindow* window = fixture.open();
    QVERIFY(window);
    HoleCheckView& view = View(*window);
    view.resize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    view.repaint();
    QTRY_COMPARE(Status(*window), kOutOfMemory);
    QCOMPARE(window->reading().holes.size(), 0U);
    QCOMPARE(WarningRows(*window), QStringList());
    QCOMPARE(fixture.first->text(), kTwoTools);

    window->resize(window->size() + QSize(1, 0)); // laid out again at a size that fits
    QTRY_VERIFY(view.width() < 2000);
    fixture.first->setText(WithWarning());
    QTRY_COMPARE(window->windowTitle(), QStringLiteral("穴位置の確認 — 穴 4、警告 1"));
    QCOMPARE(Status(*window), QString());
}

void HoleCheckWindowTest::closingFreesTheReading_data()
{
    QTest::addColumn<bool>("underWay");
    QTest::newRow("reading shown") << false;
    QTest::newRow("reading under way") << true;
}

void HoleCheckWindowTest::closingFreesTheReading()
{
    QFETCH(bool, underWay);
    ScriptedReader reader;
    reader.setHolding(underWay);
    Fixture fixture(kTwoTools, {}, 14, reader.function());
    HoleCheckWindow* window = fixture.open(!underWay);
    QVERIFY(window);
    QCOMPARE(reader.started(1).size(), 1);
    window->close();
    reader.setHolding(false);
    QTest::qWait(50); // time for a reading under way to come back, were it handed back
    QVERIFY(!window->isReading());
    QCOMPARE(window->reading().holes.capacity(), 0U);
    QCOMPARE(window->reading().tools.capacity(), 0U);
    QCOMPARE(LegendRows(*window), QStringList());
    QCOMPARE(window->windowTitle(), QStringLiteral("穴位置の確認"));

    QCOMPARE(fixture.open(), window); // read again
    QCOMPARE(reader.texts().size(), 2);
    QCOMPARE(window->windowTitle(), QStringLiteral("穴位置の確認 — 穴 4、警告 0"));
}

void HoleCheckWindowTest::boxGoneBeforeTheWindow_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::newRow("the box shown") << true;
    QTest::newRow("the other box") << false;
}

// A program's window deletes its boxes before its check window, which it made later; a box may
// go while the window waits to read it again.
void HoleCheckWindowTest::boxGoneBeforeTheWindow()
{
    QFETCH(bool, chosen);
    Fixture fixture(kTwoTools, QStringLiteral("T1\nG81X1.\n"));
    HoleCheckWindow* window = fixture.open();
    QVERIFY(window);
    auto* choice = window->findChild<QComboBox*>(QStringLiteral("boxChoice"));
    QCOMPARE(choice->currentIndex(), 1);
    fixture.second->setFocus();
    fixture.second->SendScintilla(TextBox::SCI_DOCUMENTEND);
    QTest::keyClicks(fixture.second, "X2.");
    delete (chosen ? fixture.second : fixture.first);
    QTest::qWait(HoleCheckWindow::kFollowDelayMs * 2);
    QVERIFY(Fixture::Settled(*window));
    if (chosen) {
        QCOMPARE(window->windowTitle(), QStringLiteral("穴位置の確認 — 穴 0、警告 0"));
        QCOMPARE(window->reading().holes.size(), 0U);
        choice->setCurrentIndex(0);
        QTRY_COMPARE(window->windowTitle(), QStringLiteral("穴位置の確認 — 穴 4、警告 0"));
    } else {
        QCOMPARE(window->windowTitle(), QStringLiteral("穴位置の確認 — 穴 2、警告 0"));
        choice->setCurrentIndex(0);
        QVERIFY(Fixture::Settled(*window));
        QCOMPARE(window->windowTitle(), QStringLiteral("穴位置の確認 — 穴 0、警告 0"));
    }
    // A click on a hole or a warning finds no box to move the caret in.
    HoleCheckView& view = View(*window);
    view.grab();
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.rect().center());
}

void HoleCheckWindowTest::emptyBoxSaysThereIsNoProgram_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("blank lines") << QStringLiteral(" \r\n\t\r\n");
}

// No grid, no tools: the view says what is missing, and draws again once there is a program.
void HoleCheckWindowTest::emptyBoxSaysThereIsNoProgram()
{
    QFETCH(QString, text);
    Fixture fixture(text);
    HoleCheckWindow* window = fixture.open();
    QVERIFY(window);
    HoleCheckView& view = View(*window);
    QCOMPARE(view.notice(), QStringLiteral("NC文自動作成BOXにプログラムがありません。"));
    QCOMPARE(window->windowTitle(), QStringLiteral("穴位置の確認 — 穴 0、警告 0"));
    QVERIFY(LegendRows(*window).isEmpty());
    // The grid's lines would cross the view's edges; the notice stands in its middle.
    const QImage picture = view.grab().toImage();
    for (int x = 0; x < picture.width(); ++x)
        for (const int y : {0, picture.height() - 1})
            QCOMPARE(picture.pixel(x, y), 0xFFFFFFFF);

    fixture.first->setText(kTwoTools);
    QTRY_COMPARE(window->windowTitle(), QStringLiteral("穴位置の確認 — 穴 4、警告 0"));
    QVERIFY(view.notice().isEmpty());
}

void HoleCheckWindowTest::closingKeys_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::newRow("Esc") << QKeyCombination(Qt::Key_Escape);
    QTest::newRow("Ctrl+W") << QKeyCombination(Qt::ControlModifier, Qt::Key_W);
}

void HoleCheckWindowTest::closingKeys()
{
    QFETCH(QKeyCombination, key);
    Fixture fixture(kTwoTools);
    HoleCheckWindow* window = fixture.open();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window->findChild<QListView*>(QStringLiteral("warnings")), key.key(),
                    key.keyboardModifiers());
    QTRY_VERIFY(!window->isVisible());
}

// The window's preferred 980 × 560 does not fit the offscreen 800 × 600 screen; what the operator
// made of it comes back the next time, in a window of another run.
void HoleCheckWindowTest::opensInsideTheScreenAndRemembersItsPlace()
{
    QFile::remove(shared::WindowPlacesPath());
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect moved(available.topLeft() + QPoint(20, 30), QSize(700, 450));
    {
        Fixture fixture(kTwoTools);
        HoleCheckWindow* window = fixture.open();
        QVERIFY(window);
        QVERIFY2(available.contains(window->frameGeometry()),
                 qPrintable(QStringLiteral("%1 × %2 at %3, %4")
                                .arg(window->width())
                                .arg(window->height())
                                .arg(window->x())
                                .arg(window->y())));
        window->setGeometry(moved);
        window->close();
    }
    Fixture again(kTwoTools);
    HoleCheckWindow* window = again.open();
    QVERIFY(window);
    QCOMPARE(window->geometry(), moved);
}

QTEST_MAIN(HoleCheckWindowTest)
#include "HoleCheckWindowTest.moc"
