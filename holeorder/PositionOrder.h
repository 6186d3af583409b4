// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// The position box's lines in a shorter drilling order, and how much rapid travel that saves.
// Stateless and free of the toolkit: ShortenPositionOrder takes the box's text and gives the new
// one.
//
// Example: "(PLATE)\r\nX30.Y0.\r\nX0.Y0.\r\nX20.Y0.\r\n" gives
// "(PLATE)\r\nX30.Y0.\r\nX20.Y0.\r\nX0.Y0.\r\n": the first line's hole stays first, comments and
// blank lines go to the top in their order, and each position line is kept as written.

#include "nc/MachiningTime.h"

#include <atomic>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace holeorder {

struct Reordered {
    std::string text;         // the box's new text
    std::size_t positions;    // the position lines reordered
    double beforeMillimetres; // the rapid path from the first hole to the last, as written
    double afterMillimetres;  // and in the new order
    double beforeSeconds;     // the same at the machine's rapid rates (nc::RapidMoveSeconds)
    double afterSeconds;
};

// A line that is neither a position of X and Y alone nor a comment or blank: a G code, an X
// without a Y, an N word... Its place among the positions may matter (G91 turns the lines after
// it into steps, an X alone keeps the Y of the line before), so nothing is reordered.
struct NotAPosition {
    std::uint32_t line; // 1 for the first line
    std::string text;   // the line as written
};

using Reordering = std::expected<Reordered, NotAPosition>;

// The box's text with its position lines in a short order from the first one's hole. The
// positions are read as the control reads the list after a cycle block, X80 as 0.080 mm as
// the check window reads it. Lines end at CR LF, CR or LF and are written with CR LF; a text
// that did not end with a line end still does not. Once *stop turns true the result comes soon,
// its positions in their order as written.
Reordering ShortenPositionOrder(std::string_view text, const nc::MachiningTimeSettings& rates,
                                const std::atomic<bool>* stop = nullptr);

} // namespace holeorder
