// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// A serial line for tests: socat joins two pseudo-terminals, one end for the program's port,
// the other for a simulated control that runs on a thread of its own, as a machine beside the
// PC would: it takes what arrives into a buffer that drains at its own rate, stops the sender
// with DC3 near the buffer's limit and lets it go on with DC1 once it has room.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace transfer::testing {

class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    bool ready() const { return m_ready; }
    QString programEnd() const { return m_folder.filePath(QStringLiteral("machine")); }
    QString controlEnd() const { return m_folder.filePath(QStringLiteral("control")); }
    // Ends socat, as a USB adapter pulled out ends the line.
    void pull();

private:
    QTemporaryDir m_folder;
    QProcess m_socat;
    bool m_ready = false;
};

struct ControlRules {
    std::size_t buffer = 256;     // characters the control can hold
    std::size_t stopAt = 246;     // DC3 once it holds this many: room for 10 more
    std::size_t goOnAt = 64;      // DC1 once it has drained to this many
    double drainPerSecond = 1000; // characters the control takes from its buffer a second
    bool neverGoOn = false;       // DC3 once, never DC1
};

class SimulatedControl {
public:
    SimulatedControl(const QString& port, ControlRules rules);
    ~SimulatedControl();
    bool opened() const { return m_fd >= 0; }

    // Starts the thread: reading, draining and the DC codes.
    void run();
    // Writes bytes to the program, as a punch-out or a DC1.
    void send(std::string_view bytes);
    void stop();

    std::string received() const;
    std::size_t mostAfterDc3() const { return m_mostAfterDc3; }
    std::size_t dc3Sent() const { return m_dc3Sent; }
    std::size_t mostHeld() const { return m_mostHeld; }

private:
    void loop();

    ControlRules m_rules;
    int m_fd = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_lock;
    std::string m_received;
    std::atomic<std::size_t> m_mostAfterDc3{0};
    std::atomic<std::size_t> m_dc3Sent{0};
    std::atomic<std::size_t> m_mostHeld{0};
};

} // namespace transfer::testing
