// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "serial/SendStream.h"

#include <algorithm>

namespace serial {

namespace {

constexpr std::size_t kNumberWordMost = 16;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "N120G81..." -> "N120"; a block that begins with neither word gives nothing.
std::string_view NumberWord(std::string_view block)
{
    if (block.empty() || (block[0] != 'N' && block[0] != 'O'))
        return {};
    std::size_t end = 1;
    while (end < block.size() && IsDigit(block[end]))
        ++end;
    return end > 1 ? block.substr(0, end) : std::string_view();
}

} // namespace

std::expected<std::string, NonAsciiByte> SendStream(std::string_view savedText,
                                                    const SendOptions& options)
{
    std::string stream(static_cast<std::size_t>(std::max(options.leader, 0)), '\0');
    stream.reserve(stream.size() + savedText.size() + 3);
    stream += "%\n";
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < savedText.size()) {
        std::size_t end = savedText.find('\n', start);
        if (end == std::string_view::npos)
            end = savedText.size();
        const std::string_view line = savedText.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        std::string block;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const auto byte = static_cast<unsigned char>(line[i]);
            if (byte > 0x7F)
                return std::unexpected(NonAsciiByte{lineNumber, i});
            if (byte != '\r')
                block += line[i];
        }
        if (block == "%")
            continue;
        if (options.tvCheck && block.size() % 2 != 0)
            block += ' ';
        stream += block;
        stream += '\n';
    }
    stream += '%';
    return stream;
}

void SendProgress::add(std::string_view bytes)
{
    for (const char c : bytes) {
        if (c != '\n') {
            if (m_block.size() < kNumberWordMost)
                m_block += c;
            continue;
        }
        // The LF after the opening "%" ends no block.
        if (m_lfs++ > 0) {
            ++m_blocks;
            if (const std::string_view word = NumberWord(m_block); !word.empty())
                m_lastNumber = word;
        }
        m_block.clear();
    }
}

std::size_t BlockCount(std::string_view stream)
{
    const auto lfs = static_cast<std::size_t>(std::ranges::count(stream, '\n'));
    return lfs > 0 ? lfs - 1 : 0;
}

} // namespace serial
