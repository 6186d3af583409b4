// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "nc/NcValue.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace nc {
namespace {

// The exponent is read saturating at this magnitude, so that any count of exponent digits is
// read without overflow; far past it every value is beyond the range or rounds to zero.
constexpr std::int64_t kExponentCap = 1'000'000'000'000'000;

// Values up to 10^kMaxPower are numbers; 10^308 is the largest power of ten that a double holds.
constexpr std::int64_t kMaxPower = 308;

// A number's value: 0.digits × 10^pointAt with digits[0] nonzero, or zero when digits is empty.
struct Decimal {
    bool negative = false;
    std::string digits;
    std::int64_t pointAt = 0;
};

// The text with each character that a number may hold in its ASCII form; nothing when the text
// holds a character outside ASCII that has no ASCII meaning.
std::optional<std::string> AsciiForm(std::string_view text)
{
    std::string ascii;
    ascii.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
        if (byte(0) < 0x80) {
            ascii += text[i];
            ++i;
            continue;
        }
        if (text.size() - i < 3)
            return std::nullopt;
        char c = '\0';
        if (byte(0) == 0xE3 && byte(1) == 0x80 && byte(2) == 0x80) {
            c = ' '; // U+3000 ideographic space
        } else if (byte(0) == 0xEF && byte(1) == 0xBC) {
            if (byte(2) >= 0x90 && byte(2) <= 0x99)
                c = static_cast<char>('0' + (byte(2) - 0x90)); // U+FF10..U+FF19
            else if (byte(2) == 0x8E)
                c = '.'; // U+FF0E
            else if (byte(2) == 0x8B)
                c = '+'; // U+FF0B
            else if (byte(2) == 0x8D)
                c = '-'; // U+FF0D
            else if (byte(2) == 0xA5)
                c = 'E'; // U+FF25
        } else if (byte(0) == 0xEF && byte(1) == 0xBD && byte(2) == 0x85) {
            c = 'e'; // U+FF45
        }
        if (c == '\0')
            return std::nullopt;
        ascii += c;
        i += 3;
    }
    return ascii;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::optional<Decimal> ParseNumber(std::string_view text)
{
    const std::optional<std::string> ascii = AsciiForm(text);
    if (!ascii)
        return std::nullopt;
    std::string_view s = *ascii;
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);

    Decimal number;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        number.negative = s[i++] == '-';

    std::string mantissa;
    std::int64_t integerDigits = 0;
    bool seenPoint = false;
    for (; i < s.size(); ++i) {
        if (IsDigit(s[i])) {
            mantissa += s[i];
            if (!seenPoint)
                ++integerDigits;
        } else if (s[i] == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (mantissa.empty())
        return std::nullopt;

    std::int64_t exponent = 0;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            negativeExponent = s[i++] == '-';
        const std::size_t firstDigit = i;
        for (; i < s.size() && IsDigit(s[i]); ++i)
            exponent = std::min(exponent * 10 + (s[i] - '0'), kExponentCap);
        if (i == firstDigit)
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != s.size())
        return std::nullopt;

    const std::size_t first = mantissa.find_first_not_of('0');
    if (first == std::string::npos)
        return number; // zero, whatever its exponent
    const std::size_t last = mantissa.find_last_not_of('0');
    number.digits = mantissa.substr(first, last - first + 1);
    number.pointAt = integerDigits - static_cast<std::int64_t>(first) + exponent;
    // The value is at least 10^(pointAt - 1); it is exactly that power when digits is "1".
    if (number.pointAt - 1 > kMaxPower || (number.pointAt - 1 == kMaxPower && number.digits != "1"))
        return std::nullopt;
    return number;
}

// Adds one to a string of decimal digits.
void Increment(std::string& digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

} // namespace

bool IsNumberText(std::string_view text)
{
    return ParseNumber(text).has_value();
}

std::string FormatNcValue(std::string_view text, std::string_view pattern)
{
    const std::optional<Decimal> number = ParseNumber(text);
    if (!number)
        return std::string(text);

    const std::size_t point = pattern.find('.');
    const std::size_t decimals = point == std::string_view::npos ? 0 : pattern.size() - point - 1;

    // scaled: the value × 10^decimals rounded to an integer. Only the digits up to the rounding
    // place are kept; the range limit bounds their count to about 310 plus the decimals.
    const std::string& digits = number->digits;
    const std::int64_t kept =
        digits.empty() ? 0 : number->pointAt + static_cast<std::int64_t>(decimals);
    std::string scaled;
    if (kept > 0) {
        const auto size = static_cast<std::int64_t>(digits.size());
        scaled.reserve(static_cast<std::size_t>(kept) + 1);
        scaled.append(digits, 0, static_cast<std::size_t>(std::min(kept, size)));
        scaled.append(static_cast<std::size_t>(std::max<std::int64_t>(kept - size, 0)), '0');
    }
    // Half away from zero: the magnitude goes up exactly when the first dropped digit is 5 or more.
    if (kept >= 0 && kept < static_cast<std::int64_t>(digits.size()) &&
        digits[static_cast<std::size_t>(kept)] >= '5')
        Increment(scaled);

    const bool zero = scaled.find_first_not_of('0') == std::string::npos;
    if (scaled.size() < decimals + 1)
        scaled.insert(0, decimals + 1 - scaled.size(), '0');

    std::string result;
    result.reserve(scaled.size() + 2);
    if (number->negative && !zero)
        result += '-';
    const std::size_t integerPart = scaled.size() - decimals;
    result.append(scaled, 0, integerPart);
    if (decimals > 0) {
        result += '.';
        result.append(scaled, integerPart);
    }
    return result;
}

} // namespace nc
