// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// The one rounding of computed positions for the position box, shared by every feature that
// writes lines into it, so that a line, its tool tip and a caption never disagree. Stateless.
//
// A millimetre value is rounded to at most three decimals, half away from zero on its decimal
// value: the shortest decimal that reads back as the same double, which is what the operator
// typed or what a print of the double shows. 0.0125 is stored as 0.01249999…, yet written
// 0.013, as it was typed.

#include <string>

namespace nc {

// The finite millimetres as a number of the lines: at most three decimals, trailing zeros
// dropped, always a decimal point, never a minus zero.
// MillimetreText(43.30127) == "43.301", MillimetreText(0.0005) == "0.001",
// MillimetreText(-0.0004) == "0.", MillimetreText(50) == "50."
std::string MillimetreText(double millimetres);

// A line of the position box: PositionLine(50, -30) == "X50.Y-30.".
std::string PositionLine(double x, double y);

// The same rounding in whole thousandths of a millimetre, +0 for zero: a key that two values
// share exactly when MillimetreText writes them alike, up to some 1E305 mm, beyond which it is
// ±infinity. Thousandths(0.0125) == 13.
double Thousandths(double millimetres);

} // namespace nc
