// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "serial/Pacer.h"

#include <algorithm>
#include <cmath>

namespace serial {

double CharactersPerSecond(int baud, int dataBits, bool parity, int stopBits)
{
    return double(baud) / double(1 + dataBits + (parity ? 1 : 0) + stopBits);
}

Pacer::Pacer(std::size_t totalBytes, double charactersPerSecond)
    : m_total(totalBytes), m_rate(charactersPerSecond)
{
}

std::size_t Pacer::writable(Duration now, std::size_t queued, std::optional<bool> reportedHold)
{
    // The queue moved when it is shorter than it was plus what was written since.
    if (queued == 0 || queued < m_lastQueued + m_wroteSinceLast)
        m_lastMove = now;
    m_lastQueued = queued;
    m_wroteSinceLast = 0;
    const Duration queueTime{double(queued) / m_rate};
    const bool holds =
        reportedHold.value_or(queued > 0 && now - m_lastMove > queueTime + kHoldSlack);
    if (!holds)
        m_heldSince.reset();
    else if (!m_heldSince)
        m_heldSince = reportedHold ? now : m_lastMove + queueTime;
    if (holds)
        m_lineFree = now + queueTime;

    const double estimated = std::max(0.0, (m_lineFree - now).count() * m_rate);
    m_inFlight = std::max(queued, static_cast<std::size_t>(std::ceil(estimated)));
    if (holds || m_inFlight >= kMostInFlight)
        return 0;
    return std::min(kMostInFlight - m_inFlight, m_total - m_written);
}

void Pacer::wrote(Duration now, std::size_t bytes)
{
    m_written += bytes;
    m_wroteSinceLast += bytes;
    m_inFlight += bytes;
    m_lineFree = std::max(m_lineFree, now) + Duration(double(bytes) / m_rate);
}

Duration Pacer::heldFor(Duration now) const
{
    return m_heldSince ? now - *m_heldSince : Duration(0);
}

Duration Pacer::timeLeft() const
{
    return Duration(double(m_total - m_written + m_inFlight) / m_rate);
}

} // namespace serial
