// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "nc/NcValue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Test names from the rows' tags, so that a failure names its row.
const auto RowTag = [](const auto& info) { return std::string(info.param.tag); };

// One text and the verdict on it. The verdict is about the whole text: a readable start, as in
// "10mm" or "1.2.3", is not enough.
struct NumberCase {
    const char* tag;
    // A std::string and not a char pointer, because one row holds a NUL inside the text, and
    // others are built at run time with up to 100,000 digits.
    std::string text;
    // Judged by the value and not by the size of the exponent: 0E400 and 1E-400 are numbers,
    // 0.001E311 is exactly 1E308 and passes, and 1E400 is refused.
    bool isNumber;
};

// GoogleTest finds this function by the type of its argument and calls it when it describes a row.
// PrintToString puts the text in quotes and escapes control characters, so tabs, line ends and
// blanks can be told apart in a message.
void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << testing::PrintToString(c.text);
}

// Spells out long runs of a digit: "1" + Repeat('0', 308) is 1E308 without an exponent.
std::string Repeat(char c, std::size_t count)
{
    return std::string(count, c);
}

class IsNumberTextTest : public testing::TestWithParam<NumberCase> {};

TEST_P(IsNumberTextTest, DecidesWholeText)
{
    EXPECT_EQ(nc::IsNumberText(GetParam().text), GetParam().isNumber);
}

// Accepted texts come first, refused ones after the gap. Spaces, tabs and ideographic spaces may
// surround a number but not split it; a line break or no-break space is refused even at the edge.
// Full-width digits, signs, points and exponent letters count like their ASCII forms, also mixed,
// but look-alikes such as the katakana long mark do not count as a minus. The limit is exactly
// 1E308 in either sign: 1.0000000000000000000001E308 would round to 1E308 as a double, yet must be
// refused.
const NumberCase kNumberCases[] = {
    {"Integer", "10", true},
    {"NegativeInteger", "-10", true},
    {"PlusSign", "+5", true},
    {"TrailingPoint", "2.", true},
    {"LeadingPoint", ".5", true},
    {"SignAndLeadingPoint", "-.5", true},
    {"Decimal", "-1.23456", true},
    {"ExponentUpper", "1E1", true},
    {"ExponentLower", "1e1", true},
    {"ExponentNegative", "2.5E-3", true},
    {"ExponentPlus", "2.5e+3", true},
    {"ExponentLeadingZeros", "1E0005", true},
    {"Zero", "0", true},
    {"NegativeZero", "-0", true},
    {"LeadingZeros", "007.50", true},
    {"TwentyDigits", "12345678901234567890.12345", true},
    {"SpacesAround", "  -15  ", true},
    {"TabsAround", "\t-15\t", true},
    {"IdeographicSpacesAround", "\u3000-15\u3000", true},
    {"FullWidthDigits", "１０", true},
    {"FullWidthMinus", "－１０", true},
    {"FullWidthPlus", "＋５", true},
    {"FullWidthPoint", "２．５", true},
    {"FullWidthExponentUpper", "１Ｅ１", true},
    {"FullWidthExponentLower", "１ｅ－１", true},
    {"MixedWidths", "－1０.５", true},
    {"LargestValue", "1E308", true},
    {"LargestNegativeValue", "-1E308", true},
    {"LargestValueAllDigits", "1" + Repeat('0', 308), true},
    {"LargestValueScaledMantissa", "0.001E311", true},
    {"LargestValueTrailingZeros", "1.000000E308", true},
    {"ZeroWithHugeExponent", "0E400", true},
    {"TinyValue", "1E-400", true},
    {"TinyValueExponentBeyondInt64", "1E-99999999999999999999999999", true},
    {"LeadingZerosOffsetExponent", "0." + Repeat('0', 400) + "1E400", true},

    {"Empty", "", false},
    {"SpacesOnly", "   ", false},
    {"IdeographicSpaceOnly", "\u3000", false},
    {"MinusOnly", "-", false},
    {"PlusOnly", "+", false},
    {"PointOnly", ".", false},
    {"SignAndPoint", "-.", false},
    {"TwoPoints", "1.2.3", false},
    {"Letters", "abc", false},
    {"UnitSuffix", "10mm", false},
    {"FullWidthUnitSuffix", "１０ｍｍ", false},
    {"ExponentWithoutDigits", "1E", false},
    {"ExponentSignWithoutDigits", "1E+", false},
    {"ExponentWithoutMantissa", "E5", false},
    {"ExponentWithPoint", "1E1.5", false},
    {"TwoSigns", "--5", false},
    {"MixedSigns", "+-5", false},
    {"BlankBetweenSignAndDigits", "- 5", false},
    {"BlankInsideDigits", "1 0", false},
    {"IdeographicSpaceInsideDigits", "1\u30000", false},
    {"GroupingComma", "1,000", false},
    {"FullWidthGroupingComma", "１，０００", false},
    {"DecimalComma", "2,5", false},
    {"CurrencySign", "$5", false},
    {"FullWidthYenSign", "￥5", false},
    {"Parentheses", "(5)", false},
    {"TrailingSign", "5-", false},
    {"HexadecimalPrefix", "0x1A", false},
    {"BasicHexadecimalPrefix", "&H1A", false},
    {"DExponent", "1D3", false},
    {"Infinity", "inf", false},
    {"NotANumber", "nan", false},
    {"KatakanaLongMarkIsNoMinus", "ー10", false},
    {"MathematicalMinusIsNoMinus", "−10", false},
    {"LineBreakAfter", "5\r\n", false},
    {"NoBreakSpaceBefore", "\u00A05", false},
    {"EmbeddedNul", std::string("5\0", 2), false},
    {"TruncatedFullWidthDigit", "5\xEF\xBC", false},
    {"InvalidUtf8",
     "\xFF"
     "5",
     false},
    {"JustBeyondLargest", "1.0000000000000000000001E308", false},
    {"BeyondLargestAllDigits", "1" + Repeat('0', 307) + "1", false},
    {"ExponentBeyondRange", "1E400", false},
    {"NegativeBeyondRange", "-2E308", false},
    {"NineDigitExponent", "1E999999999", false},
    {"ExponentBeyondInt64", "1E99999999999999999999999999", false},
    {"ManyExponentDigits", "1E" + Repeat('9', 100000), false},
};

// Rows run under their tags, as Table/IsNumberTextTest.DecidesWholeText/Integer for example. Tags
// may recur in the other table, since the fixture's name keeps the tests apart.
INSTANTIATE_TEST_SUITE_P(Table, IsNumberTextTest, testing::ValuesIn(kNumberCases), RowTag);

// One text, the pattern it is written with and the exact result. A text that is no number must
// come back byte for byte, so in those rows the first and last fields are the same.
struct FormatCase {
    const char* tag;
    std::string text;
    // The zeros after the point give the number of decimals, always written in full: 1.2 with
    // "0.000" becomes 1.200. The zero before it is a minimum of one digit, not a width, so 250
    // with "0.0" stays whole as 250.0.
    const char* pattern;
    // Owns its text because some results are built with Repeat, such as the 309 digits that 1E308
    // becomes once its exponent is written out.
    std::string formatted;
};

// Prints the pattern along with the quoted text, as the expected result follows from both.
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << testing::PrintToString(c.text) << " with " << c.pattern;
}

class FormatNcValueTest : public testing::TestWithParam<FormatCase> {};

// Compares the complete string, so a lost trailing zero, a leftover plus sign or a minus before
// zero fails the row although the value would be equal.
TEST_P(FormatNcValueTest, WritesWordValue)
{
    EXPECT_EQ(nc::FormatNcValue(GetParam().text, GetParam().pattern), GetParam().formatted);
}

// Halves round away from zero on the typed digits. 1.005 with "0.00" must give 1.01, though the
// nearest double lies just below the half and would give 1.00. The first dropped digit decides:
// 2.2499... becomes 2.2 however many nines follow. A carry may add a digit, as 9.96 becomes 10.0.
// The minus is settled after rounding: -0.04 gives 0.0, while -0.05 gives -0.1. Exponents are
// applied before rounding, so 125E-2 is 1.25 and gives 1.3.
const FormatCase kFormatCases[] = {
    {"HalfRoundsAwayFromZeroOneDecimal", "2.25", "0.0", "2.3"},
    {"HalfRoundsAwayFromZeroTwoDecimals", "2.125", "0.00", "2.13"},
    {"NegativeHalfRoundsAwayFromZero", "-0.0625", "0.000", "-0.063"},
    {"IntegerPartAtLeastOneDigit", "0.5", "0.00", "0.50"},
    {"IntegerDigitsNeverCut", "250", "0.0", "250.0"},
    {"NegativeInteger", "-10", "0.000", "-10.000"},
    {"IntegerGetsDecimals", "3", "0.00", "3.00"},
    {"PlusSignDropped", "+5", "0.000", "5.000"},
    {"RoundsUp", "-1.23456", "0.000", "-1.235"},
    {"RoundsDown", "1.23446", "0.000", "1.234"},
    {"ExponentWrittenOut", "1E1", "0.000", "10.000"},
    {"BlanksDropped", " -15 ", "0.000", "-15.000"},
    {"TrailingPoint", "2.", "0.00", "2.00"},
    {"LeadingPoint", ".5", "0.00", "0.50"},
    {"LeadingZerosDropped", "-007.5", "0.0", "-7.5"},
    {"PaddedWithZeros", "1.2", "0.000", "1.200"},

    {"TypedHalfNotBinaryBelow", "1.005", "0.00", "1.01"},
    {"TypedHalfNotBinaryBelowAgain", "2.675", "0.00", "2.68"},
    {"TypedHalfNotBinaryAbove", "0.15", "0.0", "0.2"},
    {"JustBelowHalfManyDigits", "2.2499999999999999999999", "0.0", "2.2"},
    {"JustAboveHalfManyDigits", "2.2500000000000000000001", "0.0", "2.3"},
    {"TwentyDigitsKept", "12345678901234567890", "0.000", "12345678901234567890.000"},
    {"TwentyDigitsRounded", "12345678901234567890.12351", "0.000", "12345678901234567890.124"},
    {"CarryIntoNewDigit", "99999999999999999999.9995", "0.000", "100000000000000000000.000"},
    {"CarryIntoIntegerPart", "9.96", "0.0", "10.0"},
    {"NegativeCarry", "-0.95", "0.0", "-1.0"},

    {"NegativeRoundsToZeroNoMinus", "-0.0001", "0.000", "0.000"},
    {"NegativeBelowHalfToZero", "-0.04", "0.0", "0.0"},
    {"NegativeHalfKeepsMinus", "-0.05", "0.0", "-0.1"},
    {"NegativeZero", "-0", "0.000", "0.000"},
    {"NegativeZeroWithDecimals", "-0.000", "0.000", "0.000"},

    {"FullWidthToAscii", "－１０", "0.000", "-10.000"},
    {"FullWidthPointAndSpaces", "\u3000２．２５\u3000", "0.0", "2.3"},
    {"FullWidthPlusDropped", "＋５", "0.000", "5.000"},
    {"FullWidthExponent", "１Ｅ１", "0.000", "10.000"},
    {"TabsDropped", "\t3\t", "0.00", "3.00"},

    {"NegativeExponentHalf", "5E-4", "0.000", "0.001"},
    {"NegativeExponentBelowHalf", "4.9E-4", "0.000", "0.000"},
    {"ExponentMovesPointLeft", "125E-2", "0.0", "1.3"},
    {"ExponentMovesPointRight", "0.00125E3", "0.00", "1.25"},
    {"ZeroWithHugeExponent", "0E400", "0.000", "0.000"},
    {"TinyValueToZero", "1E-400", "0.000", "0.000"},
    {"NegativeTinyValueToZero", "-1E-400", "0.000", "0.000"},
    {"TinyValueExponentBeyondInt64", "1E-99999999999999999999999999", "0.0", "0.0"},
    {"LargestValue", "1E308", "0.000", "1" + Repeat('0', 308) + ".000"},
    {"CarryReachesLargestValue", Repeat('9', 308) + ".96", "0.0", "1" + Repeat('0', 308) + ".0"},
    {"LeadingZerosOffsetExponent", "0." + Repeat('0', 400) + "1E401", "0.00", "1.00"},
    {"ManyNegativeExponentDigits", "1E-" + Repeat('9', 100000), "0.000", "0.000"},
    {"MillionDigitsRoundUp", "0.000" + Repeat('9', 1000000), "0.000", "0.001"},
    {"MillionDigitsBelowHalf", "0.0004" + Repeat('9', 1000000), "0.000", "0.000"},

    {"EmptyUnchanged", "", "0.000", ""},
    {"BlanksUnchanged", "  ", "0.0", "  "},
    {"LettersUnchanged", "abc", "0.0", "abc"},
    {"LettersWithBlanksUnchanged", " a b ", "0.00", " a b "},
    {"TwoPointsUnchanged", "1.2.3", "0.000", "1.2.3"},
    {"GroupingCommaUnchanged", "1,000", "0.0", "1,000"},
    {"FullWidthTextUnchanged", "１０ｍｍ", "0.000", "１０ｍｍ"},
    {"FullWidthMinusAloneUnchanged", "－", "0.000", "－"},
    {"BeyondRangeUnchanged", "1E400", "0.000", "1E400"},
    {"NineDigitExponentUnchanged", "1E999999999", "0.0", "1E999999999"},
    {"ManyExponentDigitsUnchanged", "1E" + Repeat('9', 100000), "0.00", "1E" + Repeat('9', 100000)},
};

// The table includes texts of a million digits and exponents of 100,000 digits, so work that grows
// faster than the length of the text would show up as a slow run.
INSTANTIATE_TEST_SUITE_P(Table, FormatNcValueTest, testing::ValuesIn(kFormatCases), RowTag);

} // namespace
