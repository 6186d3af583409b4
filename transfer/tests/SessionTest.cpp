// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "PtyPair.h"

#include "serial/ControlCodes.h"
#include "transfer/Session.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSerialPort>
#include <QTest>
#include <QTimer>

#include <functional>

using transfer::ReceiveSession;
using transfer::SendSession;
using transfer::State;
using transfer::testing::ControlRules;
using transfer::testing::PtyPair;
using transfer::testing::SimulatedControl;

namespace {

// A hole program of some 3000 characters: with the control's buffer of 256 it is held a dozen
// times on the way.
std::string Program()
{
    std::string text = "O1234\r\nG90G00X0Y0\r\n";
    // Appended piece by piece: GCC 12 warns falsely on "N" + std::to_string(...) (bug 105329).
    for (int i = 1; i <= 100; ++i) {
        const std::string n = std::to_string(i);
        text += 'N';
        text += n;
        text += "G81X";
        text += n;
        text += ".Y-";
        text += n;
        text += ".Z-5.R2.F100\r\n";
    }
    return text + "M30\r\n";
}

serial::Profile Line(const QString& port)
{
    serial::Profile profile;
    profile.port = port.toStdString();
    profile.baud = 19200;
    return profile;
}

// Runs the event loop until done holds: QTest's waits sleep between their rounds, which would
// hold the sender's ticks back.
bool RunUntil(const std::function<bool()>& done, int timeoutMs)
{
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    look.start(5);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

void Settle(int ms)
{
    RunUntil([] { return false; }, ms);
}

std::string Stream(const serial::Profile& profile)
{
    return *serial::SendStream(Program(), {profile.leader, profile.tvCheck});
}

} // namespace

class SessionTest : public QObject {
    Q_OBJECT

private slots:
    void arrivesByteForByteWithinTenAfterDc3_data();
    void arrivesByteForByteWithinTenAfterDc3();
    void waitsForTheControlsDc1();
    void noDc1IsAFailure();
    void heldWithoutDc1WaitsAndCancels();
    void cancelStopsAtOnce();
    void vanishingPortEndsTheSending();
    void portThatIsNotThere();
    void portInUse();
    void receives_data();
    void receives();
    void receptionThatStopsEndsEarly();
    void vanishingPortEndsTheReception();
};

void SessionTest::arrivesByteForByteWithinTenAfterDc3_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("leader");
    QTest::addColumn<bool>("tvCheck");
    QTest::addColumn<double>("drain");
    QTest::newRow("19200 baud, control at half the line") << 19200 << 0 << false << 900.0;
    QTest::newRow("38400 baud, leader and TV check") << 38400 << 30 << true << 2000.0;
    QTest::newRow("9600 baud, control at three quarters of the line")
        << 9600 << 0 << false << 650.0;
}

void SessionTest::arrivesByteForByteWithinTenAfterDc3()
{
    QFETCH(int, baud);
    QFETCH(int, leader);
    QFETCH(bool, tvCheck);
    QFETCH(double, drain);
    PtyPair line;
    QVERIFY(line.ready());
    SimulatedControl control(line.controlEnd(), {.drainPerSecond = drain});
    QVERIFY(control.opened());
    control.run();
    serial::Profile profile = Line(line.programEnd());
    profile.baud = baud;
    profile.leader = leader;
    profile.tvCheck = tvCheck;
    SendSession session(line.programEnd(), profile, Stream(profile));
    session.start();
    QVERIFY(RunUntil([&] { return session.finished(); }, 30000));
    QCOMPARE(session.state(), State::Done);
    QVERIFY(RunUntil([&] { return control.received().size() == Stream(profile).size(); }, 2000));
    control.stop();
    QVERIFY(control.received() == Stream(profile));
    qInfo("DC3 sent %zu times, at most %zu characters after one, buffer at most %zu, %zu "
          "characters in %.2f s",
          control.dc3Sent(), control.mostAfterDc3(), control.mostHeld(), session.totalBytes(),
          session.elapsedSeconds());
    QVERIFY2(control.mostAfterDc3() <= 10, qPrintable(QString::number(control.mostAfterDc3())));
    QVERIFY(control.mostHeld() <= 256);
    QVERIFY(control.dc3Sent() > 3);
    QCOMPARE(session.sentBlocks(), session.totalBlocks());
    QCOMPARE(session.lastNumber(), QStringLiteral("N100"));
}

void SessionTest::waitsForTheControlsDc1()
{
    PtyPair line;
    QVERIFY(line.ready());
    SimulatedControl control(line.controlEnd(), {.drainPerSecond = 5000});
    QVERIFY(control.opened());
    control.run();
    serial::Profile profile = Line(line.programEnd());
    profile.waitForDc1 = true;
    SendSession session(line.programEnd(), profile, Stream(profile));
    session.start();
    Settle(300);
    QCOMPARE(session.state(), State::Waiting);
    QVERIFY(control.received().empty());
    control.send(std::string_view(&serial::kDc1, 1));
    QVERIFY(RunUntil([&] { return session.finished(); }, 20000));
    QCOMPARE(session.state(), State::Done);
    QVERIFY(RunUntil([&] { return control.received() == Stream(profile); }, 5000));
}

void SessionTest::noDc1IsAFailure()
{
    PtyPair line;
    QVERIFY(line.ready());
    SimulatedControl control(line.controlEnd(), {});
    QVERIFY(control.opened());
    control.run();
    serial::Profile profile = Line(line.programEnd());
    profile.waitForDc1 = true;
    SendSession session(line.programEnd(), profile, Stream(profile), 1);
    session.start();
    QVERIFY(RunUntil([&] { return session.finished(); }, 5000));
    QCOMPARE(session.state(), State::Failed);
    QVERIFY2(session.failure().contains("DC1"), qPrintable(session.failure()));
    QVERIFY(control.received().empty());
}

void SessionTest::heldWithoutDc1WaitsAndCancels()
{
    PtyPair line;
    QVERIFY(line.ready());
    SimulatedControl control(line.controlEnd(), {.stopAt = 20, .neverGoOn = true});
    QVERIFY(control.opened());
    control.run();
    const serial::Profile profile = Line(line.programEnd());
    SendSession session(line.programEnd(), profile, Stream(profile));
    session.start();
    QVERIFY(RunUntil([&] { return session.state() == State::Waiting; }, 3000));
    QVERIFY(RunUntil([&] { return session.heldSeconds() > 1; }, 3000));
    const std::size_t arrived = control.received().size();
    QVERIFY(control.mostAfterDc3() <= 10);
    Settle(300);
    QCOMPARE(control.received().size(), arrived);
    session.cancel();
    QCOMPARE(session.state(), State::Cancelled);
    Settle(200);
    QCOMPARE(control.received().size(), arrived);
}

void SessionTest::cancelStopsAtOnce()
{
    PtyPair line;
    QVERIFY(line.ready());
    SimulatedControl control(line.controlEnd(), {.drainPerSecond = 5000});
    QVERIFY(control.opened());
    control.run();
    const serial::Profile profile = Line(line.programEnd());
    const std::string stream = Stream(profile);
    SendSession session(line.programEnd(), profile, stream);
    session.start();
    QVERIFY(RunUntil([&] { return session.sentBytes() > 500; }, 5000));
    session.cancel();
    QCOMPARE(session.state(), State::Cancelled);
    const std::size_t sent = session.sentBytes();
    Settle(300);
    const std::string received = control.received();
    QVERIFY(received.size() <= sent);
    QVERIFY(received.size() < stream.size());
    QVERIFY(stream.starts_with(received));
    QCOMPARE(received.find('%', 1), std::string::npos);
}

void SessionTest::vanishingPortEndsTheSending()
{
    PtyPair line;
    QVERIFY(line.ready());
    SimulatedControl control(line.controlEnd(), {.drainPerSecond = 400});
    QVERIFY(control.opened());
    control.run();
    const serial::Profile profile = Line(line.programEnd());
    SendSession session(line.programEnd(), profile, Stream(profile));
    session.start();
    QVERIFY(RunUntil([&] { return session.sentBytes() > 300; }, 5000));
    QElapsedTimer sincePulled;
    line.pull();
    sincePulled.start();
    QVERIFY(RunUntil([&] { return session.finished(); }, 5000));
    qInfo("the sending ended %lld ms after the line went", sincePulled.elapsed());
    QCOMPARE(session.state(), State::Failed);
    QVERIFY2(session.failure().contains(line.programEnd()), qPrintable(session.failure()));
}

void SessionTest::portThatIsNotThere()
{
    SendSession session(QStringLiteral("/dev/nc-tools-no-such-port"),
                        Line(QStringLiteral("/dev/nc-tools-no-such-port")), "%\n%");
    session.start();
    QVERIFY(session.finished());
    QCOMPARE(session.state(), State::Failed);
    QVERIFY2(session.failure().contains(u"ポート「/dev/nc-tools-no-such-port」を開けませんでした"),
             qPrintable(session.failure()));
    QVERIFY2(session.failure().contains(u"見つかりません"), qPrintable(session.failure()));
}

void SessionTest::portInUse()
{
    PtyPair line;
    QVERIFY(line.ready());
    QSerialPort other(line.programEnd());
    QVERIFY(other.open(QIODevice::ReadWrite));
    SendSession session(line.programEnd(), Line(line.programEnd()), "%\n%");
    session.start();
    QVERIFY(session.finished());
    QCOMPARE(session.state(), State::Failed);
    QVERIFY2(session.failure().contains(u"使用中"), qPrintable(session.failure()));
}

void SessionTest::receives_data()
{
    QTest::addColumn<int>("end");
    QTest::addColumn<QByteArray>("punched");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("blocks");
    const QByteArray program = "%\nO1234\nG00X0\nM30\n%";
    QTest::newRow("leader, LF CR CR, second %")
        << int(serial::ReceiveEnd::Percent)
        << QByteArray("\0\0\0", 3) + "\x12%\n\r\rO1234\n\r\rG00X0\n\r\rM30\n\r\r%\x14" << program
        << 3;
    // The closing "%" and its LF are a block of their own.
    QTest::newRow("DC4 ends") << int(serial::ReceiveEnd::Dc4)
                              << QByteArray("\x12%\nO1234\nG00X0\nM30\n%\n\x14") << program + "\n"
                              << 4;
    QTest::newRow("silence ends") << int(serial::ReceiveEnd::Idle) << program + "\n"
                                  << program + "\n"
                                  << 4;
}

void SessionTest::receives()
{
    QFETCH(int, end);
    QFETCH(QByteArray, punched);
    QFETCH(QByteArray, text);
    QFETCH(int, blocks);
    PtyPair line;
    QVERIFY(line.ready());
    SimulatedControl control(line.controlEnd(), {});
    QVERIFY(control.opened());
    serial::Profile profile = Line(line.programEnd());
    profile.receiveEnd = serial::ReceiveEnd(end);
    profile.idleSeconds = 1;
    ReceiveSession session(line.programEnd(), profile);
    session.start();
    QCOMPARE(session.state(), State::Receiving);
    // The operator starts the punch-out on the control some time after the PC waits for it.
    Settle(1500);
    QCOMPARE(session.state(), State::Receiving);
    control.send(std::string_view(punched.constData(), std::size_t(punched.size())));
    QVERIFY(RunUntil([&] { return session.finished(); }, 5000));
    QCOMPARE(session.state(), State::Done);
    QCOMPARE(QByteArray::fromStdString(session.reception().text()), text);
    QCOMPARE(session.reception().programNumber(), std::string("O1234"));
    QCOMPARE(session.receivedBlocks(), std::size_t(blocks));
}

void SessionTest::receptionThatStopsEndsEarly()
{
    PtyPair line;
    QVERIFY(line.ready());
    SimulatedControl control(line.controlEnd(), {});
    QVERIFY(control.opened());
    serial::Profile profile = Line(line.programEnd());
    profile.idleSeconds = 1;
    ReceiveSession session(line.programEnd(), profile);
    session.start();
    control.send("%\nO1\nG00");
    QVERIFY(RunUntil([&] { return session.finished(); }, 5000));
    QCOMPARE(session.state(), State::EndedEarly);
    QCOMPARE(session.reception().text(), std::string("%\nO1\nG00"));
    QVERIFY2(session.failure().contains(u"途中"), qPrintable(session.failure()));
}

void SessionTest::vanishingPortEndsTheReception()
{
    PtyPair line;
    QVERIFY(line.ready());
    {
        SimulatedControl control(line.controlEnd(), {});
        QVERIFY(control.opened());
        serial::Profile profile = Line(line.programEnd());
        profile.idleSeconds = 60;
        ReceiveSession session(line.programEnd(), profile);
        session.start();
        control.send("%\nO1\n");
        QVERIFY(RunUntil([&] { return session.receivedBytes() == 5; }, 5000));
        QElapsedTimer sincePulled;
        line.pull();
        sincePulled.start();
        QVERIFY(RunUntil([&] { return session.finished(); }, 5000));
        qInfo("the reception ended %lld ms after the line went", sincePulled.elapsed());
        QCOMPARE(session.state(), State::EndedEarly);
        QVERIFY2(session.failure().contains(line.programEnd()), qPrintable(session.failure()));
    }
}

QTEST_GUILESS_MAIN(SessionTest)
#include "SessionTest.moc"
