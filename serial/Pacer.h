// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// When the sender writes, and how much. The control stops the sender with DC3 and lets it go on
// with DC1; the system's driver obeys them (software flow control), but whatever the sender has
// already handed to the system, to a USB adapter in particular, still goes out after a DC3,
// and a Fanuc-style control takes at most 10 characters more. So the sender keeps little in
// flight: it writes small pieces paced to the line rate, never more than kMostInFlight bytes
// ahead of what the line has carried.
//
// The pacer knows no clock: it is told the time since the start and what the system reports as
// still queued (written but not yet on the line). Bytes that stay queued longer than the line
// needs for them mean that the control holds the line; so does a hold that the system reports.

#include <chrono>
#include <cstddef>
#include <optional>

namespace serial {

using Duration = std::chrono::duration<double>;

// Characters a second of a line: each character is a start bit, its data bits, a parity bit
// when there is one and its stop bits. 4800 baud, 7 data bits, even parity, 2 stop bits -> 436.
double CharactersPerSecond(int baud, int dataBits, bool parity, int stopBits);

class Pacer {
public:
    static constexpr std::size_t kMostInFlight = 64;
    // Queued bytes that have not moved for their line time and this long: the control holds.
    static constexpr Duration kHoldSlack{0.1};

    Pacer(std::size_t totalBytes, double charactersPerSecond);

    // How many of the next bytes to write at now, given the bytes the system still holds and,
    // where the system tells it, whether the line is held.
    std::size_t writable(Duration now, std::size_t queued, std::optional<bool> reportedHold = {});
    void wrote(Duration now, std::size_t bytes);

    std::size_t written() const { return m_written; }
    double charactersPerSecond() const { return m_rate; }
    // As of the last call of writable().
    bool held() const { return m_heldSince.has_value(); }
    Duration heldFor(Duration now) const;
    // The line's time for what has not yet been carried.
    Duration timeLeft() const;

private:
    std::size_t m_total;
    double m_rate;
    std::size_t m_written = 0;
    // When the line will have carried every byte written, were it never held.
    Duration m_lineFree{0};
    std::size_t m_inFlight = 0;
    std::size_t m_lastQueued = 0;
    std::size_t m_wroteSinceLast = 0;
    Duration m_lastMove{0};
    std::optional<Duration> m_heldSince;
};

} // namespace serial
