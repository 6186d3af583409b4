// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "holeorder/ShortenOrder.h"

#include "holecheck/MachiningTimeSettings.h"
#include "shared/SettingsFolder.h"
#include "shared/TextBox.h"
#include "shared/testing/ScriptedForm.h"
#include "tavrel/HoleMachiningWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using shared::testing::ScriptedMessageBoxes;

namespace {

const QString kTitle = QStringLiteral("穴の順序を短くする");

// Along X: 1000 mm out and 990 back as written, 10 and 990 in order; at 10000 mm/min 11.94 s
// and 6 s.
const QString kList = QStringLiteral("(PLATE)\r\nX0.Y0.\r\nX1000.Y0.\r\nX10.Y0.\r\n");
const QString kShortened = QStringLiteral("(PLATE)\r\nX0.Y0.\r\nX10.Y0.\r\nX1000.Y0.\r\n");

} // namespace

class ShortenOrderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void theItemIsInTheEditMenuWithCtrlR();
    void reordersAsOneEditThatUndoTakesBack();
    void aLongWorkShowsItsWindowAndEndsIt();
    void cancelLeavesTheBoxAsItWasWithoutAMessage();
    void timesAtTheRatesOfTheMachineInUse();
    void refusesWithTheLineThatIsNoPosition_data();
    void refusesWithTheLineThatIsNoPosition();
    void theMessageGivesMillimetresAndTheTimeSaved_data();
    void theMessageGivesMillimetresAndTheTimeSaved();

private:
    tavrel::HoleMachiningWindow& window() const { return m_form->window(); }
    ScriptedMessageBoxes& boxes() const { return m_form->boxes(); }
    shared::TextBox& text6() const
    {
        return *window().findChild<shared::TextBox*>(QStringLiteral("Text6"));
    }
    QAction& item() const
    {
        return *window().findChild<QAction*>(QStringLiteral("mnuShortenOrder"));
    }

    QTemporaryDir m_home;
    std::unique_ptr<shared::testing::ScriptedForm<tavrel::HoleMachiningWindow>> m_form;
};

// A configuration folder of the test's own, so that the machine profiles of tests running side by
// side never give their rates; where the system does not take XDG_CONFIG_HOME, the test mode's.
void ShortenOrderTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
    if (!shared::MachineProfilesPath().startsWith(m_home.path()))
        QStandardPaths::setTestModeEnabled(true);
}

void ShortenOrderTest::init()
{
    // No machine profile: the first rates, 10000 mm/min.
    QFile::remove(shared::MachineProfilesPath());
    QFile::remove(QDir(shared::SettingsFolder()).filePath(QStringLiteral("holecheck.ini")));
    m_form = std::make_unique<shared::testing::ScriptedForm<tavrel::HoleMachiningWindow>>();
}

void ShortenOrderTest::cleanup()
{
    m_form.reset();
}

void ShortenOrderTest::theItemIsInTheEditMenuWithCtrlR()
{
    const auto* edit = window().findChild<QMenu*>(QStringLiteral("mnuEdit"));
    QVERIFY(edit);
    QCOMPARE(edit->title(), QStringLiteral("編集(&E)"));
    QVERIFY(edit->actions().contains(&item()));
    QCOMPARE(item().text(), kTitle);
    QCOMPARE(item().shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
}

void ShortenOrderTest::reordersAsOneEditThatUndoTakesBack()
{
    text6().setText(kList);
    item().trigger();
    QCOMPARE(text6().text(), kShortened);
    QCOMPARE(boxes().shown().size(), 1);
    QCOMPARE(boxes().shown().first().text,
             QStringLiteral("早送り 1,990 mm → 1,000 mm、約 0:06 短縮"));
    QCOMPARE(boxes().shown().first().title, kTitle);
    text6().undo();
    QCOMPARE(text6().text(), kList);
    text6().redo();
    QCOMPARE(text6().text(), kShortened);
}

// With no time to stay quiet, the window with 中止 shows; the work's end closes it.
void ShortenOrderTest::aLongWorkShowsItsWindowAndEndsIt()
{
    text6().setText(kList);
    bool shown = false;
    boxes().whileWindowShown = [&](QDialog& working) {
        shown = true;
        QCOMPARE(working.windowTitle(), kTitle);
        QVERIFY(working.findChild<QAbstractButton*>(QStringLiteral("shortenOrderCancel")));
        QTRY_VERIFY(!working.isVisible() && working.result() == QDialog::Accepted);
    };
    holeorder::ShortenOrder(boxes(), text6(), &window(), std::chrono::milliseconds(0));
    QVERIFY(shown);
    QCOMPARE(text6().text(), kShortened);
    QCOMPARE(boxes().shown().last().text,
             QStringLiteral("早送り 1,990 mm → 1,000 mm、約 0:06 短縮"));
}

void ShortenOrderTest::cancelLeavesTheBoxAsItWasWithoutAMessage()
{
    text6().setText(kList);
    boxes().whileWindowShown = [](QDialog& working) {
        working.findChild<QAbstractButton*>(QStringLiteral("shortenOrderCancel"))->click();
    };
    holeorder::ShortenOrder(boxes(), text6(), &window(), std::chrono::milliseconds(0));
    QCOMPARE(text6().text(), kList);
    QCOMPARE(boxes().shown().size(), 1); // the window with 中止, no message after it
    QVERIFY(!text6().isUndoAvailable());
}

void ShortenOrderTest::timesAtTheRatesOfTheMachineInUse()
{
    holecheck::MachiningTimeProfile profile;
    profile.machine = QStringLiteral("VMC1");
    profile.settings.rapidX = 1000;
    profile.settings.rapidY = 500;
    QVERIFY(holecheck::SaveMachiningTimeSettings(profile).has_value());
    text6().setText(kList);
    item().trigger();
    // X alone at 1000 mm/min: 119.4 s as written, 60 s in order.
    QCOMPARE(boxes().shown().last().text,
             QStringLiteral("早送り 1,990 mm → 1,000 mm、約 0:59 短縮"));
}

void ShortenOrderTest::refusesWithTheLineThatIsNoPosition_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("style");
    QTest::newRow("an X alone")
        << QStringLiteral("X0.Y0.\r\nX10.\r\nX5.Y5.\r\n")
        << QStringLiteral("X,Y座標入力BOXの2行目「X10.」は X と Y だけの穴位置ではないため、"
                          "穴の順序を変えられません。")
        << int(shared::kMessageStop);
    QTest::newRow("two positions")
        << QStringLiteral("X0.Y0.\r\nX10.Y0.\r\n")
        << QStringLiteral("穴の順序を変えるには、穴位置が3つ以上必要です。")
        << int(shared::kMessageOk);
    QTest::newRow("already the shortest")
        << QStringLiteral("X0.Y0.\r\nX10.Y0.\r\nX1000.Y0.\r\n")
        << QStringLiteral("早送り 1,000 mm：これより短い順序は見つかりませんでした。")
        << int(shared::kMessageOk);
}

void ShortenOrderTest::refusesWithTheLineThatIsNoPosition()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(int, style);
    text6().setText(text);
    item().trigger();
    QCOMPARE(text6().text(), text);
    QVERIFY(!text6().isUndoAvailable());
    QCOMPARE(boxes().shown().size(), 1);
    QCOMPARE(boxes().shown().first().text, message);
    QCOMPARE(int(boxes().shown().first().style), style);
}

void ShortenOrderTest::theMessageGivesMillimetresAndTheTimeSaved_data()
{
    QTest::addColumn<double>("before");
    QTest::addColumn<double>("after");
    QTest::addColumn<double>("savedSeconds");
    QTest::addColumn<QString>("message");
    QTest::newRow("a minute") << 12340.4 << 4209.5 << 62.4
                              << QStringLiteral("早送り 12,340 mm → 4,210 mm、約 1:02 短縮");
    QTest::newRow("under a second")
        << 3.0 << 2.0 << 0.4 << QStringLiteral("早送り 3 mm → 2 mm、約 0:00 短縮");
    QTest::newRow("past an hour") << 1234567.0 << 7.0 << 3723.5
                                  << QStringLiteral("早送り 1,234,567 mm → 7 mm、約 1:02:04 短縮");
}

void ShortenOrderTest::theMessageGivesMillimetresAndTheTimeSaved()
{
    QFETCH(double, before);
    QFETCH(double, after);
    QFETCH(double, savedSeconds);
    QFETCH(QString, message);
    const holeorder::Reordered reordered{{}, 3, before, after, savedSeconds + 5, 5};
    QCOMPARE(holeorder::ShortenedMessage(reordered), message);
}

QTEST_MAIN(ShortenOrderTest)
#include "ShortenOrderTest.moc"
