// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

#include "nc/HoleCheck.h"
#include "nc/MachiningTime.h"
#include "shared/NewestWorkThread.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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
// never holds the window; empty is handed back where memory ran out.
class ReadingThread : public shared::NewestWorkThread<std::string, std::optional<CheckReading>> {
public:
    ReadingThread(QObject& receiver, ReadFunction read, Done done)
        : NewestWorkThread(receiver, std::move(read), std::nullopt, std::move(done))
    {
    }

    void read(std::string text) { give(std::move(text)); }
};

} // namespace holecheck
