// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "nc/Millimetres.h"

#include "nc/NcValue.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace nc {
namespace {

// Exact for every finite double: "-12.345", "0.000". Slow beside the product below, so only
// for values near a tie or too large for it.
std::string RoundedText(double millimetres)
{
    // Fixed notation of a double's largest value is some 310 characters.
    std::array<char, 400> buffer{};
    char* const last = buffer.data() + buffer.size();
    const auto shortest = std::to_chars(buffer.data(), last, millimetres).ptr;
    const std::string digits(buffer.data(), shortest);
    if (IsNumberText(digits))
        return FormatNcValue(digits, "0.000");
    // Beyond 1E308, where every double is a whole number.
    const auto whole =
        std::to_chars(buffer.data(), last, millimetres, std::chars_format::fixed, 0).ptr;
    return std::string(buffer.data(), whole) + ".000";
}

// Whole numbers of thousandths below this are exact in a double and in std::int64_t.
constexpr double kExactThousandths = 0x1p52;

} // namespace

double Thousandths(double millimetres)
{
    // The product lies within one and a half of its own units in the last place of a thousand
    // times the shortest decimal (the decimal is within half a unit of the double, and a unit of
    // the product is more than 500 of the double's), so away from a tie both round alike.
    const double product = millimetres * 1000;
    const double magnitude = std::abs(product);
    if (magnitude < kExactThousandths) {
        const double unit =
            std::nextafter(magnitude, std::numeric_limits<double>::infinity()) - magnitude;
        if (std::abs(magnitude - std::floor(magnitude) - 0.5) > 4 * unit)
            return std::round(product) + 0.0;
    }
    std::string text = RoundedText(millimetres);
    std::erase(text, '.');
    double thousandths = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), thousandths).ec != std::errc{})
        return product; // ±infinity: no double holds so many thousandths
    return thousandths + 0.0;
}

std::string MillimetreText(double millimetres)
{
    std::string text;
    const double thousandths = Thousandths(millimetres);
    if (std::abs(thousandths) < kExactThousandths) {
        // Written from the whole number: four digits at least, the point before the last three.
        const auto whole = static_cast<std::int64_t>(thousandths);
        std::array<char, 24> digits{};
        const auto end =
            std::to_chars(digits.data(), digits.data() + digits.size(), whole < 0 ? -whole : whole)
                .ptr;
        text.assign(digits.data(), end);
        if (text.size() < 4)
            text.insert(0, 4 - text.size(), '0');
        text.insert(text.size() - 3, 1, '.');
        if (whole < 0)
            text.insert(0, 1, '-');
    } else {
        text = RoundedText(millimetres);
    }
    while (text.ends_with('0'))
        text.pop_back();
    return text;
}

std::string PositionLine(double x, double y)
{
    // Appended, not "X" + ...: GCC 12 for mingw takes a literal before a temporary for an overlap.
    std::string line = "X";
    line += MillimetreText(x);
    line += 'Y';
    line += MillimetreText(y);
    return line;
}

} // namespace nc
