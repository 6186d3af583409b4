// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

#include <cstddef>
#include <string_view>

namespace shared {

// How a box shows lines: a line ends at CR LF, CR or LF. The length of the line end that starts
// at text[i], 0 where none does.
constexpr std::size_t LineEndAt(std::u16string_view text, std::size_t i)
{
    if (text[i] == u'\n')
        return 1;
    if (text[i] != u'\r')
        return 0;
    return i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
}

// The 1-based line of text[index].
constexpr std::ptrdiff_t LineOf(std::u16string_view text, std::size_t index)
{
    const std::u16string_view before = text.substr(0, index);
    std::ptrdiff_t line = 1;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (const std::size_t end = LineEndAt(before, i)) {
            ++line;
            i += end - 1;
        }
    }
    return line;
}

} // namespace shared
