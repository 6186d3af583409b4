// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// Reading and writing the numeric words of an NC program. Stateless; kept apart from the
// program generators (and free of <expected>) so that the fuzz harness can compile it alone.
//
// A number is, once blanks around it are set aside, an optional sign, digits with at most one
// decimal point (at least one digit in all) and an optional exponent: "E" or "e", an optional
// sign and at least one digit. Blanks are the space, the tab and the ideographic space U+3000.
// The full-width digits, point, plus, minus and exponent letters count as their ASCII forms,
// because operators often type with the Japanese input method switched on. A number whose value
// lies beyond ±1E308 is not a number (a double could not hold it); a tiny one such as 1E-400 is,
// and its value simply rounds to zero. Text is UTF-8.

#include <string>
#include <string_view>

namespace nc {

// True when the whole text is a number.
// IsNumberText(" -2.5 ") == true, IsNumberText("1.2.3") == false.
bool IsNumberText(std::string_view text);

// The text to write after an NC word's letter: a number rounded to the decimals of `pattern`
// ("0.000", "0.00" or "0.0": one per character after the point), half away from zero, computed
// on the typed digits, so exact for any number of them; written in ASCII with no plus, no
// exponent and no minus on a value that rounds to zero. Any other text comes back unchanged.
// FormatNcValue("－１０", "0.000") == "-10.000", FormatNcValue("abc", "0.0") == "abc".
std::string FormatNcValue(std::string_view text, std::string_view pattern);

} // namespace nc
