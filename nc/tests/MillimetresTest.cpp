// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "nc/Millimetres.h"

#include "nc/NcValue.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <numbers>
#include <random>
#include <string>

namespace {

struct RoundingRow {
    const char* tag;
    double millimetres;
    std::string text;
    double thousandths;
};

void PrintTo(const RoundingRow& row, std::ostream* os)
{
    *os << testing::PrintToString(row.millimetres);
}

class MillimetreTextTest : public testing::TestWithParam<RoundingRow> {};

TEST_P(MillimetreTextTest, WritesAtMostThreeDecimalsRoundedOnTheDecimalValue)
{
    EXPECT_EQ(nc::MillimetreText(GetParam().millimetres), GetParam().text);
}

TEST_P(MillimetreTextTest, CountsTheThousandthsItWrites)
{
    const double thousandths = nc::Thousandths(GetParam().millimetres);
    EXPECT_EQ(thousandths, GetParam().thousandths);
    if (thousandths == 0) {
        EXPECT_FALSE(std::signbit(thousandths)) << "a minus zero key";
    }
}

// Ties are written as typed: each of these doubles lies just below or above its tie, and the
// double's own digits would round the other way at some of them.
const RoundingRow kRoundingRows[] = {
    {"Whole", 50, "50.", 50'000},
    {"NegativeWhole", -30, "-30.", -30'000},
    {"Zero", 0, "0.", 0},
    {"MinusZero", -0.0, "0.", 0},
    {"SmallNegativeRoundsToZero", -0.0004, "0.", 0},
    {"OneDecimal", 12.5, "12.5", 12'500},
    {"ThreeDecimals", -0.125, "-0.125", -125},
    {"RoundedToThree", 12.34567, "12.346", 12'346},
    {"TrailingZerosDropped", 7.10, "7.1", 7'100},
    {"SumOfTenths", 0.1 + 0.2, "0.3", 300},
    {"ThousandthRoundsUp", 0.9996, "1.", 1'000},
    {"LargeExact", 98765.4321, "98765.432", 98'765'432},
    {"InchConverted", 1.75 * 25.4, "44.45", 44'450},
    {"CosineOfThirty", 50 * std::cos(std::numbers::pi / 6), "43.301", 43'301},
    {"TieOfTheSmallest", 0.0005, "0.001", 1},
    {"NegativeTieOfTheSmallest", -0.0005, "-0.001", -1},
    {"TieStoredBelow", 0.0125, "0.013", 13},
    {"NegativeTieStoredBelow", -0.0125, "-0.013", -13},
    {"TieStoredBelowAfterOne", 1.0005, "1.001", 1'001},
    {"TieStoredAbove", 0.0135, "0.014", 14},
    {"TieOfAnEvenDigit", 2.0245, "2.025", 2'025},
    {"TieCarriesIntoTheWhole", 9.9995, "10.", 10'000},
    {"JustBelowATie", 0.00049999, "0.", 0},
    {"TieAtATrillion", 1e12 + 0.0005, "1000000000000.001", 1'000'000'000'000'001},
    {"BeyondExactThousandths", 1e13, "10000000000000.", 1e16},
    {"Huge", 1e300, "1" + std::string(300, '0') + ".", 1e303},
    {"Tiniest", 5e-324, "0.", 0},
};

INSTANTIATE_TEST_SUITE_P(Rounding, MillimetreTextTest, testing::ValuesIn(kRoundingRows),
                         [](const auto& info) { return std::string(info.param.tag); });

// The rounding as FormatNcValue does it on the shortest digits of the double, the slow way for
// every value.
std::string Reference(double millimetres)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, millimetres).ptr;
    std::string text = nc::FormatNcValue(std::string(buffer, end), "0.000");
    while (text.ends_with('0'))
        text.pop_back();
    return text;
}

// The quick product agrees with the decimal digits everywhere, not only at the ties above:
// values of four decimals (a tie in every tenth) and values of any digits, over many magnitudes.
TEST(MillimetreTextTest, AgreesWithTheDigitsOfTheDouble)
{
    std::mt19937_64 random(30);
    std::uniform_int_distribution<long long> tenThousandths(-100'000'000'000, 100'000'000'000);
    std::uniform_real_distribution<double> exponent(-6, 12);
    std::uniform_real_distribution<double> mantissa(-1, 1);
    for (int i = 0; i < 200'000; ++i) {
        const double typed = static_cast<double>(tenThousandths(random)) / 10'000;
        ASSERT_EQ(nc::MillimetreText(typed), Reference(typed)) << typed;
        const double any = mantissa(random) * std::pow(10, exponent(random));
        ASSERT_EQ(nc::MillimetreText(any), Reference(any)) << any;
    }
}

} // namespace
