// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "PtyPair.h"

#include "serial/ControlCodes.h"

#include <QFileInfo>
#include <QTest>

#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace transfer::testing {

PtyPair::PtyPair()
{
    const auto end = [](const QString& link) {
        return QStringLiteral("PTY,raw,echo=0,link=") + link;
    };
    m_socat.start(QStringLiteral("socat"), {end(programEnd()), end(controlEnd())});
    if (!m_socat.waitForStarted(5000))
        return;
    m_ready = QTest::qWaitFor(
        [this] { return QFileInfo::exists(programEnd()) && QFileInfo::exists(controlEnd()); },
        5000);
}

PtyPair::~PtyPair()
{
    pull();
}

void PtyPair::pull()
{
    if (m_socat.state() == QProcess::NotRunning)
        return;
    m_socat.terminate();
    if (!m_socat.waitForFinished(5000))
        m_socat.kill();
    m_socat.waitForFinished(5000);
}

SimulatedControl::SimulatedControl(const QString& port, ControlRules rules) : m_rules(rules)
{
    m_fd = ::open(QFile::encodeName(port).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_fd < 0)
        return;
    // The control reads every byte as it is, DC codes included.
    termios settings{};
    ::tcgetattr(m_fd, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(m_fd, TCSANOW, &settings);
}

SimulatedControl::~SimulatedControl()
{
    stop();
    if (m_fd >= 0)
        ::close(m_fd);
}

void SimulatedControl::run()
{
    m_thread = std::thread([this] { loop(); });
}

void SimulatedControl::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void SimulatedControl::send(std::string_view bytes)
{
    std::lock_guard lock(m_lock);
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        if (written > 0)
            bytes.remove_prefix(std::size_t(written));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string SimulatedControl::received() const
{
    std::lock_guard lock(m_lock);
    return m_received;
}

void SimulatedControl::loop()
{
    using Clock = std::chrono::steady_clock;
    double held = 0; // characters in the control's buffer
    bool stopped = false;
    bool stoppedOnce = false;
    std::size_t afterDc3 = 0;
    auto last = Clock::now();
    char bytes[4096];
    while (!m_stop) {
        pollfd waiting{m_fd, POLLIN, 0};
        ::poll(&waiting, 1, 1);
        const auto now = Clock::now();
        held = std::max(0.0, held - std::chrono::duration<double>(now - last).count() *
                                        m_rules.drainPerSecond);
        last = now;
        const ssize_t read = ::read(m_fd, bytes, sizeof bytes);
        // A byte at a time, as a line brings them: the bytes of a piece after the one that
        // reached the limit count as come after the DC3.
        for (ssize_t i = 0; i < read; ++i) {
            {
                std::lock_guard lock(m_lock);
                m_received += bytes[i];
            }
            held += 1;
            m_mostHeld = std::max(m_mostHeld.load(), std::size_t(std::ceil(held)));
            if (stopped) {
                ++afterDc3;
                m_mostAfterDc3 = std::max(m_mostAfterDc3.load(), afterDc3);
            } else if (held >= double(m_rules.stopAt) && !(m_rules.neverGoOn && stoppedOnce)) {
                send(std::string_view(&serial::kDc3, 1));
                stopped = stoppedOnce = true;
                afterDc3 = 0;
                ++m_dc3Sent;
            }
        }
        if (stopped && !m_rules.neverGoOn && held <= double(m_rules.goOnAt)) {
            send(std::string_view(&serial::kDc1, 1));
            stopped = false;
        }
    }
}

} // namespace transfer::testing
