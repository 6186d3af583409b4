// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

// Properties of IsNumberText and FormatNcValue for any input, with each of the three patterns:
// the result is the input unchanged or a plain ASCII decimal with the pattern's decimals;
// formatting is idempotent; a text is a number exactly when formatting changes it or it is
// already written in that plain form; and for short ASCII numbers the result lies within half
// a unit of the last decimal from the value strtod reads.

#include "nc/NcValue.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool condition, const char* property, std::string_view pattern)
{
    if (condition)
        return;
    std::fprintf(stderr, "property failed with pattern %.*s: %s\n",
                 static_cast<int>(pattern.size()), pattern.data(), property);
    std::abort();
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// -?(0|[1-9][0-9]*)\.[0-9]{decimals}, neither a negative zero nor beyond 1E308.
bool IsPlainDecimal(std::string_view text, std::size_t decimals)
{
    bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos || point == 0 || text.size() - point - 1 != decimals)
        return false;
    const std::string_view integer = text.substr(0, point);
    const std::string_view fraction = text.substr(point + 1);
    for (const std::string_view part : {integer, fraction})
        for (const char c : part)
            if (!IsDigit(c))
                return false;
    if (integer.size() > 1 && integer.front() == '0')
        return false;
    const bool zero = integer == "0" && fraction.find_first_not_of('0') == std::string_view::npos;
    if (negative && zero)
        return false;
    if (integer.size() < 309)
        return true;
    return integer.size() == 309 && integer.front() == '1' &&
           integer.find_first_not_of('0', 1) == std::string_view::npos &&
           fraction.find_first_not_of('0') == std::string_view::npos;
}

bool IsShortAsciiNumber(std::string_view text)
{
    if (text.empty() || text.size() > 24)
        return false;
    for (const char c : text)
        if (!IsDigit(c) && c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E')
            return false;
    return true;
}

void CheckPattern(std::string_view input, std::string_view pattern, std::size_t decimals)
{
    const std::string result = nc::FormatNcValue(input, pattern);
    const bool changed = result != input;
    Check(!changed || IsPlainDecimal(result, decimals), "result is input or plain decimal",
          pattern);
    Check(nc::FormatNcValue(result, pattern) == result, "formatting is idempotent", pattern);
    Check(nc::IsNumberText(input) == (changed || IsPlainDecimal(input, decimals)),
          "number exactly when changed or already plain", pattern);

    if (nc::IsNumberText(input) && IsShortAsciiNumber(input)) {
        const std::string text(input);
        const double value = std::strtod(text.c_str(), nullptr);
        if (std::fabs(value) < 1e6) {
            const double written = std::strtod(result.c_str(), nullptr);
            const double halfUnit = 0.5 * std::pow(10.0, -static_cast<double>(decimals));
            Check(std::fabs(written - value) <= halfUnit + 1e-9, "result within half a unit",
                  pattern);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckPattern(input, "0.000", 3);
    CheckPattern(input, "0.00", 2);
    CheckPattern(input, "0.0", 1);
    return 0;
}
