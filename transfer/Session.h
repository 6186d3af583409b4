// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// One transfer over the machine's port, driven by the event loop and never waiting in it:
// SendSession writes a stream in the pieces that serial::Pacer allows, ReceiveSession reads a
// punched-out program with serial::Reception. Both end once, with ended(), in a state of
// Status; a fault of the port ends them within a tick of its report, with a message that names
// the port and the reason.

#include "serial/Pacer.h"
#include "serial/Profile.h"
#include "serial/Reception.h"
#include "serial/SendStream.h"
#include "transfer/Port.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <string>

namespace transfer {

enum class State {
    Idle,    // not started
    Waiting, // the control holds the line (DC3), or has not yet given DC1
    Sending,
    Receiving, // the port is open; before the first "%" nothing has come yet
    Done,
    Cancelled,
    Failed,    // failure() tells why
    EndedEarly // a reception that stopped before its end; its text is what came
};

// The seconds that a control may take to give its first DC1.
inline constexpr int kDc1WaitSeconds = 30;

class Session : public QObject {
    Q_OBJECT

public:
    ~Session() override;

    State state() const { return m_state; }
    QString failure() const { return m_failure; }
    bool finished() const;
    double elapsedSeconds() const;
    // Opens the port at the profile's settings; a port that cannot be opened ends the session.
    void start();
    // Stops at once: what the system still holds is thrown away, no further byte goes out.
    void cancel();

signals:
    void ended();

protected:
    Session(QString port, serial::Profile profile, QObject* parent);
    // Called every tick while the session runs.
    virtual void tick() = 0;
    virtual void opened() = 0;
    // A port that vanished, or another fault: the default ends the session with message.
    virtual void portFailed(const QString& message);
    void setState(State state);
    void finish(State state, const QString& failure = {});
    QString portMessage(const QString& what) const;
    bool startSoftwareFlow();

    std::unique_ptr<Port> m_port;
    QString m_portName;
    serial::Profile m_profile;
    QElapsedTimer m_clock;
    QTimer m_ticks;

private:
    void onFault(PortFault fault);

    State m_state = State::Idle;
    QString m_failure;
    double m_endSeconds = 0;
};

class SendSession : public Session {
    Q_OBJECT

public:
    SendSession(QString port, serial::Profile profile, std::string stream,
                int dc1WaitSeconds = kDc1WaitSeconds, QObject* parent = nullptr);

    std::size_t totalBytes() const { return m_stream.size(); }
    std::size_t sentBytes() const { return m_pacer.written(); }
    std::size_t totalBlocks() const { return m_totalBlocks; }
    std::size_t sentBlocks() const { return m_progress.blocks(); }
    QString lastNumber() const { return QString::fromStdString(m_progress.lastNumber()); }
    double leftSeconds() const { return m_pacer.timeLeft().count(); }
    double heldSeconds() const;

protected:
    void tick() override;
    void opened() override;

private:
    void waitForDc1();
    void startSending();
    serial::Duration now() const;

    std::string m_stream;
    std::size_t m_totalBlocks;
    serial::Pacer m_pacer;
    serial::SendProgress m_progress;
    std::size_t m_mostPiece;
    int m_dc1WaitSeconds;
    bool m_waitingForDc1 = false;
};

class ReceiveSession : public Session {
    Q_OBJECT

public:
    ReceiveSession(QString port, serial::Profile profile, QObject* parent = nullptr);

    const serial::Reception& reception() const { return m_reception; }
    std::size_t receivedBytes() const { return m_bytes; }
    std::size_t receivedBlocks() const { return m_progress.blocks(); }
    QString lastNumber() const { return QString::fromStdString(m_progress.lastNumber()); }

protected:
    void tick() override;
    void opened() override;
    void portFailed(const QString& message) override;

private:
    void read();

    serial::Reception m_reception;
    serial::SendProgress m_progress;
    std::size_t m_bytes = 0;
    std::size_t m_progressFed = 0;
    qint64 m_lastByteMs = 0;
};

} // namespace transfer
