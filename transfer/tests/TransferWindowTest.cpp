// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "PtyPair.h"

#include "serial/SendStream.h"
#include "shared/SettingsFolder.h"
#include "shared/TextBox.h"
#include "shared/testing/ScriptedModal.h"
#include "transfer/CommandLineTransfer.h"
#include "transfer/MachineMenu.h"
#include "transfer/SettingsDialog.h"
#include "transfer/TransferWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using shared::testing::ScriptedFileDialog;
using shared::testing::ScriptedMessageBoxes;
using transfer::TransferWindow;
using transfer::testing::ControlRules;
using transfer::testing::PtyPair;
using transfer::testing::SimulatedControl;

namespace {

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// The machines of these tests: MC1 on the pseudo-terminal, with keys of another window beside
// its own.
bool WriteProfiles(const QString& port, const QByteArray& more = {})
{
    return WriteAll(shared::MachineProfilesPath(), "[MC1]\nport=" + port.toUtf8() +
                                                       "\nbaud=38400\nidleSeconds=1\n"
                                                       "rapidX=24000\n" +
                                                       more);
}

QString StateOf(const QWidget& window)
{
    return window.findChild<QLabel*>(QStringLiteral("State"))->text();
}

bool WaitEnded(TransferWindow& window, int timeoutMs)
{
    if (window.finished())
        return true;
    QSignalSpy ended(&window, &TransferWindow::ended);
    return ended.wait(timeoutMs);
}

// A window with a box and the machine items in its menu ファイル.
struct MenuWindow {
    MenuWindow()
    {
        box = new shared::TextBox(&window);
        transfer::AddMachineItems(menu, window, dialog, boxes, *box, QStringLiteral("簡易BOX"));
    }
    QAction& item(const QString& name) { return *menu.findChild<QAction*>(name); }
    QList<TransferWindow*> transferWindows() const
    {
        return window.findChildren<TransferWindow*>();
    }

    QWidget window;
    QMenu menu;
    shared::TextBox* box = nullptr;
    ScriptedFileDialog dialog;
    ScriptedMessageBoxes boxes;
};

} // namespace

class TransferWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void clockText_data();
    void clockText();
    void textOutsideAsciiIsRefused_data();
    void textOutsideAsciiIsRefused();
    void sendsTheBoxAsSaveWouldSaveIt();
    void cancelSaysToResetTheControl();
    void badProfileIsNamedAndNothingOpens();
    void receivedProgramIsSavedWithItsNumberSuggested();
    void earlyEndSavesOnlyWhenAsked_data();
    void earlyEndSavesOnlyWhenAsked();
    void commandLineSendClosesItselfWithStatus0();
    void commandLineFailureStaysWithItsReason_data();
    void commandLineFailureStaysWithItsReason();
    void settingsKeepEveryOtherLine();
    void settingsShowWhatIsBadAndKeepIt();

private:
    QTemporaryDir m_folder;
};

void TransferWindowTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(shared::MachineProfilesPath().contains(u"qttest"));
    QVERIFY(m_folder.isValid());
}

void TransferWindowTest::init()
{
    QFile::remove(shared::MachineProfilesPath());
}

void TransferWindowTest::clockText_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << 0.0 << "0:00";
    QTest::newRow("below a minute, rounded down") << 59.9 << "0:59";
    QTest::newRow("minutes") << 75.4 << "1:15";
    QTest::newRow("hours") << 3725.0 << "1:02:05";
    QTest::newRow("negative") << -3.0 << "0:00";
}

void TransferWindowTest::clockText()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(transfer::ClockText(seconds), text);
}

void TransferWindowTest::textOutsideAsciiIsRefused_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<QString>("named");
    QTest::newRow("box with a Japanese comment") << false << "簡易BOXの3行目の文字「穴」";
    QTest::newRow("file with a Japanese comment") << true << "の3行目の文字「穴」";
}

void TransferWindowTest::textOutsideAsciiIsRefused()
{
    QFETCH(bool, fromFile);
    QFETCH(QString, named);
    MenuWindow window;
    const QString text = QStringLiteral("O1\r\nG00\r\nX1.(穴)\r\nM30");
    if (fromFile) {
        const QString path = m_folder.filePath("japanese.nc");
        QVERIFY(WriteAll(path, "O1\r\nG00\r\nX1.(\x8C\x8A)\r\nM30\r\n"));
        window.dialog.answer(path);
        window.item("mnuSendFile").trigger();
        named = QStringLiteral("ファイル「%1」").arg(QDir::toNativeSeparators(path)) + named;
    } else {
        window.box->setText(text);
        window.item("mnuSendBox").trigger();
    }
    QCOMPARE(window.boxes.shown().size(), 1);
    QVERIFY2(window.boxes.shown()[0].text.startsWith(named),
             qPrintable(window.boxes.shown()[0].text));
    QVERIFY(window.boxes.shown()[0].text.contains(u"何も送信しませんでした"));
    QVERIFY(window.transferWindows().isEmpty());
    if (!fromFile)
        QCOMPARE(window.box->text(), text);
}

void TransferWindowTest::sendsTheBoxAsSaveWouldSaveIt()
{
    PtyPair line;
    QVERIFY(line.ready());
    SimulatedControl control(line.controlEnd(), {.drainPerSecond = 20000});
    QVERIFY(control.opened());
    control.run();
    QVERIFY(WriteProfiles(line.programEnd(), "tvCheck=true\nleader=5\n"));
    MenuWindow window;
    window.box->setText(QStringLiteral("%\r\nO0012\r\nN1G81X1.\r\nN2X2.\r\nM30\r\n%"));
    window.item("mnuSendBox").trigger();
    QCOMPARE(window.transferWindows().size(), 1);
    TransferWindow& transferWindow = *window.transferWindows().first();
    QVERIFY(transferWindow.isVisible());
    QCOMPARE(transferWindow.findChild<QLabel*>("What")->text(), QStringLiteral("簡易BOX"));
    QVERIFY(transferWindow.start(QStringLiteral("MC1")));
    QVERIFY(WaitEnded(transferWindow, 10000));
    QVERIFY(transferWindow.succeeded());
    QCOMPARE(StateOf(transferWindow), QStringLiteral("完了"));
    const std::string expected = std::string(5, '\0') + "%\nO0012 \nN1G81X1.\nN2X2. \nM30 \n%";
    QTRY_COMPARE(control.received().size(), expected.size());
    QVERIFY(control.received() == expected);
    QCOMPARE(transferWindow.findChild<QLabel*>("Blocks")->text(), QStringLiteral("4 / 4 ブロック"));
    QCOMPARE(transferWindow.findChild<QLabel*>("LastNumber")->text(), QStringLiteral("N2"));
    QCOMPARE(transferWindow.findChild<QLabel*>("Bytes")->text(),
             QStringLiteral("%1 / %1 バイト").arg(expected.size()));
}

void TransferWindowTest::cancelSaysToResetTheControl()
{
    PtyPair line;
    QVERIFY(line.ready());
    SimulatedControl control(line.controlEnd(),
                             {.stopAt = 30, .drainPerSecond = 0, .neverGoOn = true});
    QVERIFY(control.opened());
    control.run();
    QVERIFY(WriteProfiles(line.programEnd()));
    ScriptedMessageBoxes boxes;
    std::string program;
    for (int i = 0; i < 200; ++i)
        program += "G00X" + std::to_string(i) + "\r\n";
    std::unique_ptr<TransferWindow> window(
        TransferWindow::forSending(QStringLiteral("ボックス「簡易BOX」"), program, boxes));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    QVERIFY(window->start(QStringLiteral("MC1")));
    QTRY_VERIFY2_WITH_TIMEOUT(StateOf(*window).startsWith(u"機械待ち ("),
                              qPrintable(StateOf(*window)), 5000);
    const std::size_t arrived = control.received().size();
    QTest::mouseClick(window->findChild<QPushButton*>("Cancel"), Qt::LeftButton);
    QVERIFY(window->finished());
    QVERIFY(!window->succeeded());
    QVERIFY2(StateOf(*window).startsWith(u"中止"), qPrintable(StateOf(*window)));
    QVERIFY(StateOf(*window).contains(u"リセット"));
    QTest::qWait(200);
    QCOMPARE(control.received().size(), arrived);
}

void TransferWindowTest::badProfileIsNamedAndNothingOpens()
{
    QVERIFY(WriteProfiles(QStringLiteral("/dev/nc-tools-no-such-port"), "parity=EVEN\n"));
    const QByteArray before = ReadAll(shared::MachineProfilesPath());
    ScriptedMessageBoxes boxes;
    std::unique_ptr<TransferWindow> window(
        TransferWindow::forSending(QStringLiteral("ボックス「簡易BOX」"), "O1\r\n", boxes));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    QSignalSpy ended(window.get(), &TransferWindow::ended);
    QVERIFY(window->start(QStringLiteral("MC1")));
    QCOMPARE(ended.size(), 1);
    QVERIFY(!window->succeeded());
    QVERIFY2(StateOf(*window).contains(u"機械「MC1」") &&
                 StateOf(*window).contains(u"「parity」") && StateOf(*window).contains(u"「EVEN」"),
             qPrintable(StateOf(*window)));
    QCOMPARE(ReadAll(shared::MachineProfilesPath()), before);
    QVERIFY(!window->start(QStringLiteral("MC9")));
    QVERIFY(StateOf(*window).contains(u"機械「MC9」"));
}

void TransferWindowTest::receivedProgramIsSavedWithItsNumberSuggested()
{
    PtyPair line;
    QVERIFY(line.ready());
    SimulatedControl control(line.controlEnd(), {});
    QVERIFY(control.opened());
    QVERIFY(WriteProfiles(line.programEnd()));
    MenuWindow window;
    const QString saved = m_folder.filePath("O1234.nc");
    window.dialog.answer(saved);
    window.item("mnuReceive").trigger();
    QCOMPARE(window.transferWindows().size(), 1);
    TransferWindow& transferWindow = *window.transferWindows().first();
    QVERIFY(transferWindow.start(QStringLiteral("MC1")));
    QCOMPARE(StateOf(transferWindow), QStringLiteral("受信待ち"));
    const char punched[] = "\0\0\x12%\n\r\rO1234\n\r\rG81X1.\n\r\r%\x14";
    control.send(std::string_view(punched, sizeof punched - 1));
    QVERIFY(WaitEnded(transferWindow, 5000));
    QVERIFY(transferWindow.succeeded());
    QCOMPARE(StateOf(transferWindow), QStringLiteral("完了"));
    QCOMPARE(ReadAll(saved), QByteArray("%\r\nO1234\r\nG81X1.\r\n%\r\n"));
    const auto calls = window.dialog.calls();
    QVERIFY(std::ranges::any_of(calls, [](const ScriptedFileDialog::Call& call) {
        return call.kind == ScriptedFileDialog::CallKind::SuggestName && call.value == u"O1234.nc";
    }));
    QVERIFY(window.boxes.shown().isEmpty());
}

void TransferWindowTest::earlyEndSavesOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("keep");
    QTest::newRow("operator keeps what came") << true;
    QTest::newRow("operator throws it away") << false;
}

void TransferWindowTest::earlyEndSavesOnlyWhenAsked()
{
    QFETCH(bool, keep);
    PtyPair line;
    QVERIFY(line.ready());
    SimulatedControl control(line.controlEnd(), {});
    QVERIFY(control.opened());
    QVERIFY(WriteProfiles(line.programEnd()));
    ScriptedFileDialog dialog;
    ScriptedMessageBoxes boxes;
    const QString saved = m_folder.filePath(keep ? "kept.nc" : "thrown.nc");
    boxes.answer(keep);
    if (keep)
        dialog.answer(saved);
    std::unique_ptr<TransferWindow> window(TransferWindow::forReceiving(&dialog, boxes));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(window->start(QStringLiteral("MC1")));
    control.send("%\nO1\nG00");
    QVERIFY(WaitEnded(*window, 5000));
    QVERIFY(!window->succeeded());
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY2(boxes.shown()[0].text.contains(u"途中") && boxes.shown()[0].text.contains(u"8 バイト"),
             qPrintable(boxes.shown()[0].text));
    QCOMPARE(QFile::exists(saved), keep);
    if (keep)
        QCOMPARE(ReadAll(saved), QByteArray("%\r\nO1\r\nG00\r\n"));
    QCOMPARE(dialog.pendingAnswers(), 0);
}

void TransferWindowTest::commandLineSendClosesItselfWithStatus0()
{
    PtyPair line;
    QVERIFY(line.ready());
    SimulatedControl control(line.controlEnd(), {.drainPerSecond = 20000});
    QVERIFY(control.opened());
    control.run();
    QVERIFY(WriteProfiles(line.programEnd()));
    const QString program = m_folder.filePath("command-line.nc");
    QVERIFY(WriteAll(program, "%\r\nO7\r\nG00X1.\r\nM30\r\n%\r\n"));
    const int status = transfer::RunCommandLineTransfer(
        {program, shared::CommandLine::Transfer::Send, QStringLiteral("MC1")});
    QCOMPARE(status, 0);
    QTRY_VERIFY(control.received() == "%\nO7\nG00X1.\nM30\n%");
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty() ||
                !QApplication::topLevelWidgets().first()->isVisible());
}

void TransferWindowTest::commandLineFailureStaysWithItsReason_data()
{
    QTest::addColumn<int>("transfer");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("machine");
    QTest::addColumn<QString>("reason");
    const auto send = int(shared::CommandLine::Transfer::Send);
    QTest::newRow("no such machine") << send << "ok.nc"
                                     << "MC9"
                                     << "機械「MC9」";
    QTest::newRow("file outside ASCII") << send << "japanese.nc"
                                        << "MC1"
                                        << "文字「穴」";
    QTest::newRow("no such file") << send << "none.nc"
                                  << "MC1"
                                  << "見つかりません";
    QTest::newRow("receiving from a port that is not there")
        << int(shared::CommandLine::Transfer::Receive) << "received.nc"
        << "MC1"
        << "ポート「/dev/nc-tools-none」";
}

void TransferWindowTest::commandLineFailureStaysWithItsReason()
{
    QFETCH(int, transfer);
    QFETCH(QString, file);
    QFETCH(QString, machine);
    QFETCH(QString, reason);
    QVERIFY(WriteProfiles(QStringLiteral("/dev/nc-tools-none")));
    QVERIFY(WriteAll(m_folder.filePath("ok.nc"), "O1\r\n"));
    QVERIFY(WriteAll(m_folder.filePath("japanese.nc"), "O1(\x8C\x8A)\r\n"));
    QString shown;
    // The operator reads the reason and closes the window.
    QTimer::singleShot(300, this, [&shown] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* transferWindow = qobject_cast<TransferWindow*>(window)) {
                shown = StateOf(*transferWindow);
                transferWindow->close();
            }
    });
    const int status = transfer::RunCommandLineTransfer(
        {m_folder.filePath(file), shared::CommandLine::Transfer(transfer), machine});
    QCOMPARE(status, 1);
    QVERIFY2(shown.contains(reason), qPrintable(shown));
    QVERIFY(!QFile::exists(m_folder.filePath("received.nc")));
}

void TransferWindowTest::settingsKeepEveryOtherLine()
{
    const QByteArray file = "; 工場の機械\n[MC1]\nport=/dev/ttyS0\nbaud=9600\nrapidX=24000\n\n"
                            "[MC2]\nflow=rtscts\naccelerationG=0.3\n";
    QVERIFY(WriteAll(shared::MachineProfilesPath(), file));
    ScriptedMessageBoxes boxes;
    transfer::SettingsDialog dialog(shared::MachineProfilesPath(), boxes);
    QVERIFY(dialog.readable());
    auto* machine = dialog.findChild<QComboBox*>("Machine");
    QCOMPARE(machine->count(), 2);
    QCOMPARE(dialog.findChild<QComboBox*>("Baud")->currentText(), QStringLiteral("9600"));
    dialog.findChild<QComboBox*>("Baud")->setCurrentText(QStringLiteral("19200"));
    machine->setCurrentIndex(1);
    QCOMPARE(dialog.findChild<QComboBox*>("Flow")->currentText(), QStringLiteral("RTS/CTS"));
    QCOMPARE(dialog.findChild<QComboBox*>("Baud")->currentText(), QStringLiteral("4800"));
    auto* name = dialog.findChild<QLineEdit*>("MachineName");
    name->setText(QStringLiteral("旋盤"));
    QTest::mouseClick(dialog.findChild<QPushButton*>("New"), Qt::LeftButton);
    QCOMPARE(machine->currentText(), QStringLiteral("機械1"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(
        QString::fromUtf8(ReadAll(shared::MachineProfilesPath())),
        QString::fromUtf8("; 工場の機械\n[MC1]\nport=/dev/ttyS0\nbaud=19200\nrapidX=24000\n"
                          "dataBits=7\nparity=even\nstopBits=2\nflow=xonxoff\nleader=0\n"
                          "tvCheck=false\nwaitForDc1=false\nreceiveEnd=percent\nidleSeconds=5\n\n"
                          "[旋盤]\nflow=rtscts\naccelerationG=0.3\n\n"
                          "[機械1]\nport=\nbaud=4800\ndataBits=7\nparity=even\nstopBits=2\n"
                          "flow=xonxoff\nleader=0\ntvCheck=false\nwaitForDc1=false\n"
                          "receiveEnd=percent\nidleSeconds=5\n"));
    QVERIFY(boxes.shown().isEmpty());
}

void TransferWindowTest::settingsShowWhatIsBadAndKeepIt()
{
    const QByteArray file = "[MC1]\nbaud=9601\nparity=odd\n";
    QVERIFY(WriteAll(shared::MachineProfilesPath(), file));
    ScriptedMessageBoxes boxes;
    transfer::SettingsDialog dialog(shared::MachineProfilesPath(), boxes);
    QVERIFY(dialog.readable());
    const QString problem = dialog.findChild<QLabel*>("Problem")->text();
    QVERIFY2(problem.contains(u"「baud」の値「9601」"), qPrintable(problem));
    // The good keys are shown as written, the bad one at its first value.
    QCOMPARE(dialog.findChild<QComboBox*>("Parity")->currentData().toInt(),
             int(serial::Parity::Odd));
    QCOMPARE(dialog.findChild<QComboBox*>("Baud")->currentText(), QStringLiteral("4800"));
    dialog.accept();
    QCOMPARE(ReadAll(shared::MachineProfilesPath()), file);
}

QTEST_MAIN(TransferWindowTest)
#include "TransferWindowTest.moc"
