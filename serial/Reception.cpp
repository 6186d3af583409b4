// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "serial/Reception.h"

#include "serial/ControlCodes.h"

namespace serial {

void Reception::add(std::string_view bytes)
{
    if (!bytes.empty())
        m_anyByte = true;
    for (const char c : bytes) {
        if (m_complete)
            return;
        if (!m_begun) {
            if (c == '%') {
                m_begun = true;
                m_text += c;
            }
            continue;
        }
        if (c == kDc4 && m_end == ReceiveEnd::Dc4) {
            m_complete = true;
            continue;
        }
        if (c == kNul || c == kDel || c == kDc2 || c == kDc4 || c == kCr)
            continue;
        m_text += c;
        if (c == '%' && m_end == ReceiveEnd::Percent)
            m_complete = true;
    }
}

void Reception::silence()
{
    if (m_end == ReceiveEnd::Idle && m_begun)
        m_complete = true;
}

std::string Reception::programNumber() const
{
    std::size_t start = 0;
    while (start < m_text.size()) {
        std::size_t end = m_text.find('\n', start);
        if (end == std::string::npos)
            end = m_text.size();
        if (m_text[start] == 'O') {
            std::size_t digits = start + 1;
            while (digits < end && m_text[digits] >= '0' && m_text[digits] <= '9')
                ++digits;
            if (digits > start + 1)
                return m_text.substr(start, digits - start);
        }
        start = end + 1;
    }
    return {};
}

} // namespace serial
