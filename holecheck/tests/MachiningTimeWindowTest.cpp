// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "holecheck/HoleCheckView.h"
#include "holecheck/HoleCheckWindow.h"
#include "holecheck/MachiningTimePanel.h"
#include "holecheck/tests/TestFiles.h"
#include "shared/SettingsFolder.h"
#include "shared/TextBox.h"

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

using holecheck::HoleCheckWindow;
using holecheck::MachiningTimeSettingsPage;

namespace {

// The golden program of two tools: at the first rates and a tool change of 6 s, tool 1 takes
// 6 s of tool change, 26.4 s of feed (G83, six pecks a hole) and 1.992 s of rapid; tool 2 6 s,
// 5.376 s (G84) and 0.768 s (MachiningTimeTest works both out).
const QString kTwoTools = QStringLiteral(
    "N1\r\n\r\nT1M06\r\nG90G00X0Y0M03S1000\r\nG43Z50.0H1M08\r\nG99G83Z-15.000R2.0Q3.00F100K0\r\n"
    "X50.Y-30.\r\nX80.Y-30.\r\n\r\nM09\r\nG91G80G28Z0\r\nG49M5\r\n\r\nT2M06\r\nG90G00X0Y0\r\n"
    "G43Z50.0H2M08\r\nM29S500\r\nG99G84Z-12.000R2.0QF625K0\r\nX50.Y-30.\r\nX80.Y-30.\r\n\r\n"
    "M09\r\nG91G80G28Z0\r\nG49M5\r\n");

const QByteArray kProfiles = "; shop floor\n"
                             "[VMC1]\n"
                             "port=/dev/ttyUSB0\n"
                             "toolChangeSeconds=6\n";

// A program's window stand-in: one box and its check window.
struct Fixture {
    explicit Fixture(const QString& text)
    {
        owner.resize(400, 300);
        box = new shared::TextBox(&owner);
        box->setText(text);
        window = new HoleCheckWindow({{QStringLiteral("簡易BOX"), box}}, 14, &owner);
    }

    bool open()
    {
        window->open();
        return QTest::qWaitForWindowExposed(window) && settled();
    }

    bool settled()
    {
        return QTest::qWaitFor([&] { return !window->isReading(); });
    }

    // The rows of the time table, each its cells joined by "|".
    QStringList rows() const
    {
        auto* table = window->findChild<QTableWidget*>(QStringLiteral("machiningTime"));
        QStringList rows;
        for (int row = 0; row < table->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < table->columnCount(); ++column)
                cells << table->item(row, column)->text();
            rows << cells.join(u'|');
        }
        return rows;
    }

    QString label(const char* name) const
    {
        return window->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }

    QWidget owner;
    shared::TextBox* box = nullptr;
    HoleCheckWindow* window = nullptr;
};

} // namespace

// The machining time in the check window, over a machine profiles' file of the test's own.
class MachiningTimeWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { QVERIFY(WriteAll(shared::MachineProfilesPath(), kProfiles)); }
    void cleanup();
    void perToolAndTotalAtTheProfilesRates();
    void hoverTellsTheTimeUntilTheHole();
    void followsTheBoxLive();
    void openedAgainReadsTheProfilesAgain();
    void settingsPageSavesAndTimesAgain();
    void settingsThatCannotBeSavedKeepThePageOpen();

private:
    QTemporaryDir m_home;
};

void MachiningTimeWindowTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
    if (!shared::MachineProfilesPath().startsWith(m_home.path()))
        QSKIP("the system keeps its configuration where XDG_CONFIG_HOME does not say");
}

void MachiningTimeWindowTest::cleanup()
{
    QDir(shared::SettingsFolder()).removeRecursively();
}

void MachiningTimeWindowTest::perToolAndTotalAtTheProfilesRates()
{
    Fixture fixture(kTwoTools);
    QVERIFY(fixture.open());
    // 工具, 時間, 切削, 早送り, ドウェル, 工具交換, 送り mm, 早送り mm: tool 1's rapid path 58.3 mm
    // to the first hole and 282 mm more, tool 2's 58.3 and 78.
    QCOMPARE(fixture.rows(), QStringList({"T1|0:34|0:26|0:02|0:00|0:06|44|340",
                                          "T2|0:12|0:05|0:01|0:00|0:06|56|136",
                                          "合計|0:47|0:32|0:03|0:00|0:12|100|477"}));
    const QString notes = fixture.label("machiningTimeNotes");
    QVERIFY2(notes.contains(QStringLiteral("加減速は含みません")), qPrintable(notes));
    QVERIFY2(notes.contains(QStringLiteral("G28")), qPrintable(notes));
    const QString machine = fixture.label("machiningTimeMachine");
    QVERIFY2(machine.contains(QStringLiteral("「VMC1」")), qPrintable(machine));
    QVERIFY2(machine.contains(QStringLiteral("machines.ini")), qPrintable(machine));
}

void MachiningTimeWindowTest::hoverTellsTheTimeUntilTheHole()
{
    Fixture fixture(kTwoTools);
    QVERIFY(fixture.open());
    auto& view = *fixture.window->findChild<holecheck::HoleCheckView*>();
    view.setView({65, -30}, 4.0);
    view.grab();
    // Both tools drill at both places, and the hover tells the hole drawn on top: each line's
    // time, worked by hand. Tool 1's first hole 6 s of change and 14.4 s, its second 14.0 s more;
    // tool 2's first hole 6 s and 3.3 s after that, its second 2.9 s more.
    const QHash<QString, QString> soFar = {
        {"7", "0:20"}, {"8", "0:34"}, {"19", "0:44"}, {"20", "0:47"}};
    for (const QPointF place : {QPointF(50, -30), QPointF(80, -30)}) {
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        QTest::mouseMove(&view, {1, 1});
        QTest::mouseMove(&view, view.pixelOf(place));
        QTRY_VERIFY(QToolTip::isVisible());
        const QString tip = QToolTip::text();
        const QString line = tip.section(QStringLiteral("行目"), 0, 0);
        QVERIFY2(soFar.contains(line), qPrintable(tip));
        QVERIFY2(tip.endsWith(QStringLiteral("\nこの穴まで ") + soFar[line]), qPrintable(tip));
    }
}

void MachiningTimeWindowTest::followsTheBoxLive()
{
    Fixture fixture(kTwoTools);
    QVERIFY(fixture.open());
    // Tool 2 gone: tool 1's time alone, the total the same.
    fixture.box->setText(kTwoTools.left(kTwoTools.indexOf(QStringLiteral("T2M06"))));
    QTRY_COMPARE(fixture.rows().size(), 2);
    QVERIFY(fixture.settled());
    QCOMPARE(fixture.rows(), QStringList({"T1|0:34|0:26|0:02|0:00|0:06|44|340",
                                          "合計|0:34|0:26|0:02|0:00|0:06|44|340"}));
}

void MachiningTimeWindowTest::openedAgainReadsTheProfilesAgain()
{
    Fixture fixture(kTwoTools);
    QVERIFY(fixture.open());
    fixture.window->close();
    QVERIFY(WriteAll(shared::MachineProfilesPath(), "[MC7]\ntoolChangeSeconds=30\n"));
    QVERIFY(fixture.open());
    QVERIFY2(fixture.label("machiningTimeMachine").contains(QStringLiteral("「MC7」")),
             qPrintable(fixture.label("machiningTimeMachine")));
    QCOMPARE(fixture.rows().value(2).section(u'|', 5, 5), QStringLiteral("1:00"));
}

void MachiningTimeWindowTest::settingsPageSavesAndTimesAgain()
{
    Fixture fixture(kTwoTools);
    QVERIFY(fixture.open());
    fixture.window->findChild<QPushButton*>(QStringLiteral("machiningTimeSettings"))->click();
    auto* page = fixture.window->findChild<MachiningTimeSettingsPage*>();
    QVERIFY(page);
    QTRY_VERIFY(page->isVisible());
    QCOMPARE(page->findChild<QDoubleSpinBox*>(QStringLiteral("toolChangeSeconds"))->value(), 6.0);
    page->findChild<QDoubleSpinBox*>(QStringLiteral("toolChangeSeconds"))->setValue(60);
    page->findChild<QCheckBox*>(QStringLiteral("firstToolChange"))->setChecked(false);
    page->findChild<QDoubleSpinBox*>(QStringLiteral("accelerationG"))->setValue(0.5);
    page->accept();

    const QByteArray saved = ReadAll(shared::MachineProfilesPath());
    QVERIFY2(saved.startsWith("; shop floor\n[VMC1]\nport=/dev/ttyUSB0\n"), saved.constData());
    QVERIFY2(saved.contains("toolChangeSeconds=60\n"), saved.constData());
    QVERIFY2(saved.contains("firstToolChange=false\n"), saved.constData());
    QVERIFY2(saved.contains("accelerationG=0.5\n"), saved.constData());
    // Only the second change counts now; every move takes v/a or so more.
    QTRY_VERIFY(fixture.rows().value(2).startsWith(QStringLiteral("合計|1:")));
    QVERIFY(fixture.settled());
    QVERIFY2(fixture.rows().value(2).contains(QStringLiteral("|1:00|")),
             qPrintable(fixture.rows().value(2)));
    const QString notes = fixture.label("machiningTimeNotes");
    QVERIFY2(notes.contains(QStringLiteral("加減速（0.5 G）を含みます")), qPrintable(notes));
    QVERIFY2(!notes.contains(QStringLiteral("加減速は含みません")), qPrintable(notes));
}

void MachiningTimeWindowTest::settingsThatCannotBeSavedKeepThePageOpen()
{
    Fixture fixture(kTwoTools);
    QVERIFY(fixture.open());
    const QStringList before = fixture.rows();
    fixture.window->findChild<QPushButton*>(QStringLiteral("machiningTimeSettings"))->click();
    auto* page = fixture.window->findChild<MachiningTimeSettingsPage*>();
    QVERIFY(page);
    // A folder where the file should be.
    QVERIFY(QFile::remove(shared::MachineProfilesPath()));
    QVERIFY(QDir().mkpath(shared::MachineProfilesPath()));
    page->findChild<QDoubleSpinBox*>(QStringLiteral("rapidX"))->setValue(20000);
    page->accept();
    QVERIFY(page->isVisible());
    const QString problem = page->findChild<QLabel*>(QStringLiteral("problem"))->text();
    QVERIFY2(problem.contains(QStringLiteral("machines.ini")), qPrintable(problem));
    QCOMPARE(fixture.rows(), before);
}

QTEST_MAIN(MachiningTimeWindowTest)
#include "MachiningTimeWindowTest.moc"
