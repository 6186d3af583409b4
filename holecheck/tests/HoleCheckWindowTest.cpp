#include "holecheck/HoleCheckWindow.h"

#include "holecheck/HoleCheckView.h"
#include "shared/App.h"
#include "shared/TextBox.h"

#include <QAction>
#include <QComboBox>
#include <QListView>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

using holecheck::HoleCheckView;
using holecheck::HoleCheckWindow;
using shared::TextBox;

namespace {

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

// A program's window stand-in: two boxes and the menu item that opens their check window.
struct Fixture {
    explicit Fixture(const QString& firstText, const QString& secondText = {})
    {
        owner.resize(400, 300);
        first = new TextBox(&owner);
        second = new TextBox(&owner);
        first->setText(firstText);
        second->setText(secondText);
        item = &holecheck::AddHoleCheckItem(
            menu, owner,
            {{QStringLiteral("NC文自動作成BOX"), first}, {QStringLiteral("簡易BOX"), second}});
    }

    HoleCheckWindow* open()
    {
        item->trigger();
        auto* window = owner.findChild<HoleCheckWindow*>();
        return window && QTest::qWaitForWindowExposed(window) ? window : nullptr;
    }

    QWidget owner;
    QMenu menu;
    TextBox* first = nullptr;
    TextBox* second = nullptr;
    QAction* item = nullptr;
};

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
};

void HoleCheckWindowTest::initTestCase()
{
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
        << QStringList({"行 8: X80 に小数点がありません。0.080 mm "
                        "として読まれます"});
    QTest::newRow("holes before a tool, two cycles of one tool")
        << QStringLiteral("G81Z-1.K0\nX1.\nT5\nX2.\nG82X3.\nX.\n")
        << QStringLiteral("穴位置の確認 — 穴 4、警告 2")
        << QStringList({"工具なし　G81　穴 1", "T5　G81/G82　穴 3"})
        << QStringList(
               {"行 2: X1. の穴に工具（T）の指定がありません", "行 6: X. に数値がありません"});
    QTest::newRow("percent signs in the T word")
        << QStringLiteral("G81Z-1.K0\nT%1%2\nX1.\nX2.\n")
        << QStringLiteral("穴位置の確認 — 穴 2、警告 0") << QStringList({"T%1%2　G81　穴 2"})
        << QStringList();
    QTest::newRow("empty box") << QString() << QStringLiteral("穴位置の確認 — 穴 0、警告 0")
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

void HoleCheckWindowTest::followsTheBoxLive()
{
    Fixture fixture(kTwoTools);
    HoleCheckWindow* window = fixture.open();
    QVERIFY(window);
    fixture.first->setFocus();
    fixture.first->SendScintilla(TextBox::SCI_DOCUMENTEND);
    QTest::keyClicks(fixture.first, "T3\rG81X5");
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
    QCOMPARE(window->windowTitle(), QStringLiteral("穴位置の確認 — 穴 4、警告 0"));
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
        holecheck::AddHoleCheckItem(*menu, owner, {{QStringLiteral("NC文自動作成BOX"), box}});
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

    const QString twoTools = QStringLiteral("T1\nG81X10.Y5.\nT7\nX-20.Y-10.\nX10.Y5.\n");
    QTest::newRow("first tool blue")
        << QStringLiteral("T1\nG81X10.Y5.\n") << QPointF(10, 5) << QPoint() << QColor(0x1E64C8);
    QTest::newRow("second tool green")
        << twoTools << QPointF(-20, -10) << QPoint() << QColor(0x1E9628);
    QTest::newRow("both tools: the first one's mark")
        << twoTools << QPointF(10, 5) << QPoint(3, 0) << QColor(0x1E64C8);
    QTest::newRow("both tools: the second one's ring")
        << twoTools << QPointF(10, 5) << QPoint(0, -5) << QColor(0x1E9628);
    // Tavrel offers 14 tools; each has its own colour, and its own ring where another drills too.
    const QString eightTools =
        QStringLiteral("G81Z-1.K0\nT1\nX10.Y5.\nT2\nX2.\nT3\nX3.\nT4\nX4.\nT5\nX5.\nT6\nX6.\n"
                       "T7\nX7.\nT8\nX-20.Y-10.\nX10.Y5.\n");
    QTest::newRow("eighth tool navy")
        << eightTools << QPointF(-20, -10) << QPoint() << QColor(0x283C78);
    QTest::newRow("eighth tool's ring around the first's mark")
        << eightTools << QPointF(10, 5) << QPoint(0, -5) << QColor(0x283C78);
    QTest::newRow("one tool: no ring") << QStringLiteral("T1\nG81X10.Y5.\n") << QPointF(10, 5)
                                       << QPoint(0, -5) << QColor(0xFFFFFF);
    QTest::newRow("warned hole red")
        << QStringLiteral("T1\nG81X10Y5.\n") << QPointF(0.01, 5) << QPoint() << QColor(0xFF0000);
    QTest::newRow("warned hole's ring red") << QStringLiteral("T1\nG81X10Y5.\n") << QPointF(0.01, 5)
                                            << QPoint(-8, 0) << QColor(0xFF0000);
    // Two holes on one pixel: the warned one is drawn.
    QTest::newRow("warned hole over another on its pixel")
        << QStringLiteral("T1\nG81X10.Y5.\nX10000Y5.\n") << QPointF(10, 5) << QPoint()
        << QColor(0xFF0000);
    QTest::newRow("far from the origin, zoomed in")
        << QStringLiteral("T1\nG81X100000000000000000000.Y5.\n") << QPointF(1e20, 5) << QPoint()
        << QColor(0x1E64C8);
    QTest::newRow("no hole: background")
        << QStringLiteral("T1\nG81X10.Y5.\n") << QPointF(30, 30) << QPoint() << QColor(0xFFFFFF);
}

void HoleCheckWindowTest::holePixelHasItsColour()
{
    QFETCH(QString, program);
    Fixture fixture(program);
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
    QCOMPARE(WarningRows(*window),
             QStringList({"行 9: X80 に小数点がありません。0.080 mm として読まれます"}));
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
        << kTwoTools << QStringLiteral("行 7\nX 50.000　Y -30.000\n工具 T1　G83　深さ Z-15.000");
    QTest::newRow("percent signs in the T word")
        << QStringLiteral("G90G81Z-5.R2.K0\nT%1%2\nX50.Y-30.\n")
        << QStringLiteral("行 3\nX 50.000　Y -30.000\n工具 T%1%2　G81　深さ Z-5.000");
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
    QTEST(QToolTip::text(), "tip");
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

QTEST_MAIN(HoleCheckWindowTest)
#include "HoleCheckWindowTest.moc"
