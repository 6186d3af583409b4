// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

#include "nc/HoleCheck.h"
#include "nc/MachiningTime.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

class QObject;

namespace holecheck {

// The holes of a text and, unless the reading was one of holes alone, their machining time.
struct CheckReading {
    CheckReading(nc::HoleReading holes = {}) : holes(std::move(holes)) {}
    CheckReading(nc::TimedReading timed)
        : holes(std::move(timed.holes)), time(std::move(timed.time))
    {
    }

    nc::HoleReading holes;
    std::optional<nc::MachiningTime> time;
};

// How a text is read: nc::ReadTimedHoles, or in tests a reading that waits or runs out of memory.
using ReadFunction = std::function<CheckReading(std::string_view)>;

// Reads the check window's texts on a thread of its own, so that a program of millions of lines
// never holds the window, and hands each reading back on the thread of `receiver`.
//
// Only the newest text counts: a text given while another waits replaces it, and a reading that
// a newer text has overtaken is dropped unseen. Memory running out while reading is an outcome
// like any other, never the end of the program.
class ReadingThread {
public:
    // done(reading): on receiver's thread, for the newest text only; empty where memory ran out.
    using Done = std::function<void(std::optional<CheckReading>)>;

    ReadingThread(QObject& receiver, ReadFunction read, Done done);
    // Waits for the reading under way, if any, and drops it.
    ~ReadingThread();
    ReadingThread(const ReadingThread&) = delete;
    ReadingThread& operator=(const ReadingThread&) = delete;

    void read(std::string text);
    // Forgets the text that waits and the reading under way.
    void drop();
    // A text was given whose reading has not been handed back or dropped yet.
    bool busy() const { return m_busy; }

private:
    void run();
    void deliver(std::uint64_t number, std::optional<CheckReading> reading);

    QObject& m_receiver;
    const ReadFunction m_read;
    const Done m_done;
    bool m_busy = false; // on receiver's thread only

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<std::string> m_waiting; // the newest text, not yet taken by the thread
    // Counts the texts given and the drops; a reading is handed back only under the count that
    // was current when its text was given.
    std::uint64_t m_newest = 0;
    bool m_stop = false;
    std::thread m_thread; // last, so that it starts once everything else is there
};

} // namespace holecheck
