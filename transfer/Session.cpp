// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "transfer/Session.h"

#include "serial/ControlCodes.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace transfer {

namespace {

// A tick of a millisecond, and pieces of 10 characters or what the line carries in two ticks (23
// at 115200 baud): a piece that a pseudo-terminal or an adapter hands on whole then goes little
// past a DC3, and a tick late by one leaves the line no shorter.
constexpr int kSendTickMs = 1;
constexpr int kTicksAPiece = 2;
constexpr std::size_t kLeastPiece = 10;
constexpr int kReceiveTickMs = 50;

} // namespace

Session::Session(QString port, serial::Profile profile, QObject* parent)
    : QObject(parent), m_port(MakePort()), m_portName(std::move(port)),
      m_profile(std::move(profile))
{
    connect(m_port.get(), &Port::failed, this, &Session::onFault);
    connect(&m_ticks, &QTimer::timeout, this, [this] { tick(); });
}

Session::~Session() = default;

bool Session::finished() const
{
    return m_state == State::Done || m_state == State::Cancelled || m_state == State::Failed ||
           m_state == State::EndedEarly;
}

double Session::elapsedSeconds() const
{
    if (!m_clock.isValid())
        return 0;
    return finished() ? m_endSeconds : double(m_clock.nsecsElapsed()) / 1e9;
}

void Session::start()
{
    m_clock.start();
    if (m_profile.port.empty()) {
        finish(State::Failed,
               QStringLiteral(
                   "ポートが設定されていません。「通信設定...」で機械のポートを選んでください。"));
        return;
    }
    if (const auto fault = m_port->open(m_portName, m_profile)) {
        finish(State::Failed,
               portMessage(QStringLiteral("を開けませんでした。\n") + FaultReason(*fault)));
        return;
    }
    opened();
}

void Session::cancel()
{
    if (finished())
        return;
    if (m_port->isOpen())
        m_port->discardOutput();
    finish(State::Cancelled);
}

void Session::setState(State state)
{
    if (!finished())
        m_state = state;
}

void Session::finish(State state, const QString& failure)
{
    if (finished())
        return;
    m_ticks.stop();
    m_endSeconds = double(m_clock.nsecsElapsed()) / 1e9;
    m_state = state;
    m_failure = failure;
    if (m_port->isOpen())
        m_port->close();
    emit ended();
}

QString Session::portMessage(const QString& what) const
{
    return QStringLiteral("ポート「%1」%2").arg(QDir::toNativeSeparators(m_portName), what);
}

bool Session::startSoftwareFlow()
{
    if (m_profile.flow != serial::Flow::XonXoff)
        return true;
    if (const QString reason = m_port->startSoftwareFlow(); !reason.isEmpty()) {
        finish(State::Failed,
               portMessage(QStringLiteral("にXON/XOFFを設定できませんでした。\n理由：") + reason));
        return false;
    }
    return true;
}

void Session::portFailed(const QString& message)
{
    finish(State::Failed, message);
}

void Session::onFault(PortFault fault)
{
    if (finished())
        return;
    portFailed(portMessage(QStringLiteral("で通信が止まりました。\n") + FaultReason(fault)));
}

SendSession::SendSession(QString port, serial::Profile profile, std::string stream,
                         int dc1WaitSeconds, QObject* parent)
    : Session(std::move(port), profile, parent), m_stream(std::move(stream)),
      m_totalBlocks(serial::BlockCount(m_stream)),
      m_pacer(m_stream.size(), serial::CharactersPerSecond(profile.baud, profile.dataBits,
                                                           profile.parity != serial::Parity::None,
                                                           profile.stopBits)),
      m_mostPiece(
          std::max(kLeastPiece, std::size_t(std::ceil(m_pacer.charactersPerSecond() * kSendTickMs *
                                                      kTicksAPiece / 1000.0)))),
      m_dc1WaitSeconds(dc1WaitSeconds)
{
    m_ticks.setTimerType(Qt::PreciseTimer);
    m_ticks.setInterval(kSendTickMs);
}

double SendSession::heldSeconds() const
{
    return state() == State::Waiting ? m_pacer.heldFor(now()).count() : 0;
}

serial::Duration SendSession::now() const
{
    return serial::Duration(double(m_clock.nsecsElapsed()) / 1e9);
}

void SendSession::opened()
{
    if (m_profile.waitForDc1) {
        // With software flow control the system would take the DC1 for itself.
        m_waitingForDc1 = true;
        setState(State::Waiting);
    } else {
        startSending();
        if (finished())
            return;
    }
    m_ticks.start();
}

void SendSession::startSending()
{
    m_waitingForDc1 = false;
    if (startSoftwareFlow())
        setState(State::Sending);
}

void SendSession::waitForDc1()
{
    const QByteArray arrived = m_port->readAll();
    if (arrived.contains(serial::kDc1)) {
        startSending();
        return;
    }
    if (m_clock.elapsed() >= m_dc1WaitSeconds * 1000)
        finish(State::Failed,
               QStringLiteral("%1 秒待っても、機械から送信開始の合図（DC1）が来ませんでした。\n"
                              "機械側で受信を始めてから、もう一度送信してください。")
                   .arg(m_dc1WaitSeconds));
}

void SendSession::tick()
{
    if (m_waitingForDc1) {
        waitForDc1();
        return;
    }
    // What the control sends while it takes a program is no part of it.
    m_port->readAll();
    const auto [queued, held] = m_port->queue();
    const std::size_t writable = m_pacer.writable(now(), queued, held);
    setState(m_pacer.held() ? State::Waiting : State::Sending);
    if (writable > 0) {
        const std::string_view piece =
            std::string_view(m_stream).substr(m_pacer.written(), std::min(writable, m_mostPiece));
        m_port->write(piece);
        m_pacer.wrote(now(), piece.size());
        m_progress.add(piece);
    }
    // Done once the line has carried the last byte, not when the system has taken it.
    if (m_pacer.written() == m_stream.size() && queued == 0 && m_pacer.timeLeft().count() <= 0)
        finish(State::Done);
}

ReceiveSession::ReceiveSession(QString port, serial::Profile profile, QObject* parent)
    : Session(std::move(port), profile, parent), m_reception(profile.receiveEnd)
{
    m_ticks.setInterval(kReceiveTickMs);
    connect(m_port.get(), &Port::readyRead, this, &ReceiveSession::read);
}

void ReceiveSession::opened()
{
    if (!startSoftwareFlow())
        return;
    setState(State::Receiving);
    m_ticks.start();
}

void ReceiveSession::read()
{
    const QByteArray arrived = m_port->readAll();
    if (arrived.isEmpty() || finished())
        return;
    m_bytes += std::size_t(arrived.size());
    m_lastByteMs = m_clock.elapsed();
    m_reception.add(std::string_view(arrived.constData(), std::size_t(arrived.size())));
    const std::string& text = m_reception.text();
    m_progress.add(std::string_view(text).substr(m_progressFed));
    m_progressFed = text.size();
    if (m_reception.complete())
        finish(State::Done);
}

void ReceiveSession::tick()
{
    if (!m_reception.anyByte() ||
        m_clock.elapsed() - m_lastByteMs < qint64(m_profile.idleSeconds) * 1000)
        return;
    m_reception.silence();
    if (m_reception.complete())
        finish(State::Done);
    else
        finish(State::EndedEarly,
               QStringLiteral("%1 秒間、機械から何も来ないまま受信が途中で終わりました。")
                   .arg(m_profile.idleSeconds));
}

void ReceiveSession::portFailed(const QString& message)
{
    finish(m_reception.begun() ? State::EndedEarly : State::Failed, message);
}

} // namespace transfer
