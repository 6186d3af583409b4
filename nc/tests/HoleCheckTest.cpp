// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "nc/HoleCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Gives each row's test the row's tag as its name. GoogleTest accepts only letters, digits and
// underscores there and wants the names within one table to be unique, so a new row needs a fresh
// tag without blanks or hyphens.
const auto RowTag = [](const auto& info) { return std::string(info.param.tag); };

// The depth of a hole drilled before any Z holds for its cycle. NaN compares unequal even to
// itself, so it has to be tested with isnan and never with an equality check.
constexpr double kNoDepth = NAN;

// A hole as the test writes it down: the tool by its T value, "" for none.
struct ExpectedHole {
    // The absolute place in millimetres, after modal values and G91 steps are worked out: X50
    // without a decimal point is expected as 0.05.
    double x, y;
    const char* tool;
    int cycle;
    double depth;
    // Counted from 1. CR LF ends one line, while a lone CR or LF also ends one, so "X2.\r\r\nX3."
    // puts X3. two lines after X2.
    unsigned line;
    // True when the hole's line has a warning, whichever word caused it. An M30 with text after it
    // marks the hole drilled in its own block too.
    bool warned = false;
};

// Compared by position in the list, so rows give warnings in the order in which they are raised.
// The number a HoleWarning also carries is not compared here; the WarningText tests use it.
struct ExpectedWarning {
    unsigned line;
    nc::HoleWarningKind kind;
    const char* word;
};

// The hole is an index into the row's holes, counted from 0. Only holes drilled more than once at
// one place have an entry: K3, none, K2 and K1 on four lines give {0, 3} and {2, 2}.
struct ExpectedRepeat {
    std::uint32_t hole, count;
};

// One program and its complete expected reading: a hole or warning that a row does not list makes
// the row fail. Holes stand in drilling order, and blocks that only move still count for the
// places after them. In OfOneGroupTheLastGCodeCounts, X goes from 10 to 20 under G91, the G80
// block moves it to 25 without a hole, and X6. then drills at 31.
struct ReadCase {
    const char* tag;
    std::string program;
    std::vector<ExpectedHole> holes;
    std::vector<ExpectedWarning> warnings;
    std::vector<ExpectedRepeat> repeats = {};
    // Any M06 in the program switches the whole reading to ToolChange, even for holes that come
    // before it, so a row whose program has an M06 must name that rule.
    nc::ToolRule rule = nc::ToolRule::TWord;
};

// Lets GoogleTest name a row by its tag in its messages; without it the row would be printed as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const ReadCase& row)
{
    return out << row.tag;
}

// Gives the empty string for a hole without a tool, which is how ExpectedHole writes it. at()
// throws on an index outside the tool list, so a wrong index fails the test where [] would read
// past the end.
std::string ToolOf(const nc::HoleReading& reading, const nc::Hole& hole)
{
    return hole.tool == nc::kNoTool ? std::string() : reading.tools.at(hole.tool);
}

// Compares holes one by one, in order. The ASSERT inside returns from this helper alone, so the
// calling test goes on to its other checks after a wrong count; it is also why the helper must
// return void.
void ExpectHoles(const nc::HoleReading& reading, const std::vector<ExpectedHole>& holes)
{
    // Must come before the loop, which indexes both lists with the same i.
    ASSERT_EQ(reading.holes.size(), holes.size());
    for (std::size_t i = 0; i < holes.size(); ++i) {
        const nc::Hole& got = reading.holes[i];
        const ExpectedHole& want = holes[i];
        // Adds the hole's index and line to each failure message below, which would otherwise not
        // tell which hole was wrong.
        SCOPED_TRACE(testing::Message() << "hole " << i << " on line " << want.line);
        // Allows a difference of a few last binary digits, since places reached by adding up G91
        // steps or scaling least increments need not be the exact double written in the row.
        EXPECT_DOUBLE_EQ(got.x, want.x);
        EXPECT_DOUBLE_EQ(got.y, want.y);
        EXPECT_EQ(ToolOf(reading, got), want.tool);
        EXPECT_EQ(got.cycle, want.cycle);
        // A hole without a depth must be reported as NaN, not as 0, which would be a depth of its
        // own.
        if (std::isnan(want.depth))
            EXPECT_TRUE(std::isnan(got.depth)) << got.depth;
        else
            EXPECT_DOUBLE_EQ(got.depth, want.depth);
        EXPECT_EQ(got.line, want.line);
        EXPECT_EQ(got.warned, want.warned);
    }
}

class HoleReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(HoleReadTest, ReadsHolesAndWarnings)
{
    const ReadCase& row = GetParam();
    const nc::HoleReading reading = nc::ReadHoles(row.program);
    ExpectHoles(reading, row.holes);
    // Stops the test on a wrong count, because the loop reads reading.warnings at the row's
    // indexes. The repeats further down are guarded in the same way.
    ASSERT_EQ(reading.warnings.size(), row.warnings.size());
    for (std::size_t i = 0; i < row.warnings.size(); ++i) {
        EXPECT_EQ(reading.warnings[i].line, row.warnings[i].line) << i;
        EXPECT_EQ(reading.warnings[i].kind, row.warnings[i].kind) << i;
        EXPECT_EQ(reading.warnings[i].word, row.warnings[i].word) << i;
    }
    ASSERT_EQ(reading.repeats.size(), row.repeats.size());
    for (std::size_t i = 0; i < row.repeats.size(); ++i) {
        EXPECT_EQ(reading.repeats[i].hole, row.repeats[i].hole) << i;
        EXPECT_EQ(reading.repeats[i].count, row.repeats[i].count) << i;
    }
    EXPECT_EQ(reading.toolRule, row.rule);
    // No row comes near the limit on kept warnings, so nothing may be left out here; the limit has
    // its own test.
    EXPECT_EQ(reading.warningsLeftOut, 0U);
}

using K = nc::HoleWarningKind;

const ReadCase kReadCases[] = {
    {"CycleLineWithK0DrillsNothingPositionsDrill",
     "T1M06\r\nG90G00X0Y0M03S1000\r\nG99G83Z-15.000R2.0Q3.00F100K0\r\nX50.Y-30.\r\nX80.Y-30.\r\n",
     {{50, -30, "1", 83, -15, 4}, {80, -30, "1", 83, -15, 5}},
     {},
     {},
     nc::ToolRule::ToolChange},
    {"CycleLineWithPositionIsAHole",
     "T3\nG81X10.Y20.Z-5.R2.F100\nX15.\n",
     {{10, 20, "3", 81, -5, 2}, {15, 20, "3", 81, -5, 3}},
     {}},
    {"XAndYAreModal",
     "T1\nG81Z-1.R2.K0\nX10.Y10.\nY20.\nX30.\n",
     {{10, 10, "1", 81, -1, 3}, {10, 20, "1", 81, -1, 4}, {30, 20, "1", 81, -1, 5}},
     {}},
    {"IncrementalMovesAddUp",
     "T1\nG90G00X10.Y10.\nG91G81Z-2.R2.K0\nX5.\nX5.Y-2.5\nG90X0.Y0.\n",
     {{15, 10, "1", 81, -2, 4}, {20, 7.5, "1", 81, -2, 5}, {0, 0, "1", 81, -2, 6}},
     {}},
    {"G80EndsTheCycle", "T1\nG81Z-1.K0\nX1.\nG80\nX2.\nG00X3.\n", {{1, 0, "1", 81, -1, 3}}, {}},
    {"G80InABlockWithPositionOnlyMovesAndClearsTheDepth",
     "T1\nG81Z-1.K0\nG80X2.\nG82X4.\n",
     {{4, 0, "1", 82, kNoDepth, 4}},
     {}},
    {"EveryCycleCodeStartsTheMode",
     "T1\nG73X1.\nG74X2.\nG76X3.\nG84X4.\nG85X5.\nG86X6.\nG87X7.\nG88X8.\nG89X9.\nG72X10.\n",
     {{1, 0, "1", 73, kNoDepth, 2},
      {2, 0, "1", 74, kNoDepth, 3},
      {3, 0, "1", 76, kNoDepth, 4},
      {4, 0, "1", 84, kNoDepth, 5},
      {5, 0, "1", 85, kNoDepth, 6},
      {6, 0, "1", 86, kNoDepth, 7},
      {7, 0, "1", 87, kNoDepth, 8},
      {8, 0, "1", 88, kNoDepth, 9},
      {9, 0, "1", 89, kNoDepth, 10},
      {10, 0, "1", 89, kNoDepth, 11}},
     {}},
    {"ReturnsAreNoHolesAndDoNotMove",
     "T1\nG81Z-1.K0\nX10.Y10.\nG28X0Y0\nG30X5.Y5.\nX20.\n",
     {{10, 10, "1", 81, -1, 3}, {20, 10, "1", 81, -1, 6}},
     {}},
    {"CommentsAreLeftOut",
     "(T9 X99. comment)T1\nG81Z-1.K0\nX10.(Y50.)Y5.\n(X7.\nX8.(unclosed Y9.\n",
     {{10, 5, "1", 81, -1, 3}, {8, 5, "1", 81, -1, 5}},
     {}},
    {"WithoutM06TWordsSetTheToolOfTheHolesThatFollow",
     "T1\nG81Z-3.K0\nX1.\nT02\nX2.\nT1\nX3.\n",
     {{1, 0, "1", 81, -3, 3}, {2, 0, "02", 81, -3, 5}, {3, 0, "1", 81, -3, 7}},
     {}},
    {"M06PutsTheLastTWordInTheSpindle",
     "T1M06\nG81Z-3.K0\nX1.\nT02M06\nX2.\nT1\nX3.\nT3\nM6\nX4.\nM06T4\nX5.\n",
     {{1, 0, "1", 81, -3, 3},
      {2, 0, "02", 81, -3, 5},
      {3, 0, "02", 81, -3, 7},
      {4, 0, "3", 81, -3, 10},
      {5, 0, "4", 81, -3, 12}},
     {},
     {},
     nc::ToolRule::ToolChange},
    {"HolesBeforeTheFirstM06HaveNoTool",
     "T1\nG81X1.Z-1.R1.\nM06\nX2.\n",
     {{1, 0, "", 81, -1, 2, true}, {2, 0, "1", 81, -1, 4}},
     {{2, K::NoTool, "X1."}},
     {},
     nc::ToolRule::ToolChange},
    {"ZInAHoleBlockChangesTheDepth",
     "T1\nG81Z-3.K0\nX1.\nX2.Z-4.5\nX3.\n",
     {{1, 0, "1", 81, -3, 3}, {2, 0, "1", 81, -4.5, 4}, {3, 0, "1", 81, -4.5, 5}},
     {}},
    {"OnlyK0SuppressesTheHole",
     "T1\nG81Z-1.\nX1.K0\nX2.K1\nX3.K0.\n",
     {{2, 0, "1", 81, -1, 4}},
     {}},
    {"LinesEndAtCrLfCrOrLf",
     "T1\rG81Z-1.K0\r\nX1.\n\nX2.\r\r\nX3.",
     {{1, 0, "1", 81, -1, 3}, {2, 0, "1", 81, -1, 5}, {3, 0, "1", 81, -1, 7}},
     {}},
    {"LowerCaseLettersAreWords", "t1\ng81z-1.k0\nx2.y3.\n", {{2, 3, "1", 81, -1, 3}}, {}},
    {"WithoutDecimalPointLeastIncrements",
     "T1\nG81Z-1.K0\nX50Y-30.\nX1.Y-1500\n",
     {{0.05, -30, "1", 81, -1, 3, true}, {1, -1.5, "1", 81, -1, 4, true}},
     {{3, K::NoDecimalPoint, "X50"}, {4, K::NoDecimalPoint, "Y-1500"}}},
    {"ZeroWithoutDecimalPointIsNoWarning",
     "T1M06\nG90G00X0Y0\nG81Z-1.K0\nX0Y10.\n",
     {{0, 10, "1", 81, -1, 4}},
     {},
     {},
     nc::ToolRule::ToolChange},
    {"NoDecimalPointOutsideACycleWarnsToo", "G00X50\n", {}, {{1, K::NoDecimalPoint, "X50"}}},
    {"NoNumberAfterTheLetter",
     "T1\nG81Z-1.K0\nX10.\nXY5.\nX-Y6.\n",
     {{10, 0, "1", 81, -1, 3}, {10, 5, "1", 81, -1, 4, true}, {10, 6, "1", 81, -1, 5, true}},
     {{4, K::NoNumber, "X"}, {5, K::NoNumber, "X-"}}},
    {"NotANumberKeepsTheModalValue",
     "T1\nG81Z-1.K0\nX10.Y2.\nX1.2.3\nY2,5\n",
     {{10, 2, "1", 81, -1, 3}, {10, 2, "1", 81, -1, 4, true}, {10, 2, "1", 81, -1, 5, true}},
     {{4, K::NotANumber, "X1.2.3"}, {5, K::NotANumber, "Y2,5"}}},
    {"HoleBeforeAnyTool",
     "G81Z-1.K0\nX1.Y2.\nT1\nX3.\n",
     {{1, 2, "", 81, -1, 2, true}, {3, 2, "1", 81, -1, 4}},
     {{2, K::NoTool, "X1.Y2."}}},
    {"TWithoutItsNumberSetsNoTool",
     "T1M06\nG81Z-1.K0\nX1.\nTM06\nX2.\n",
     {{1, 0, "1", 81, -1, 3}, {2, 0, "", 81, -1, 5, true}},
     {{5, K::NoTool, "X2."}},
     {},
     nc::ToolRule::ToolChange},
    {"OfOneGroupTheLastGCodeCounts",
     "T1\nG81Z-1.K0\nG91G90X10.\nG90G91X10.\nG81G80X5.\nG80G82X6.\n",
     {{10, 0, "1", 81, -1, 3}, {20, 0, "1", 81, -1, 4}, {31, 0, "1", 82, kNoDepth, 6}},
     {}},
    {"OddGCodesStartNoCycle",
     "T1\nG81.1X1.\nG-81X2.\nG239045617890X3.\nG-3456789012345678900X4.\n",
     {},
     {}},
    {"BlanksInsideWordsCountForNothing",
     "T 1\nG 8 1X10.Y 5.Z -5.R2.F100.\nX 1 2 . 5\tY\t-3. \n",
     {{10, 5, "1", 81, -5, 2}, {12.5, -3, "1", 81, -5, 3}},
     {}},
    {"ZThatIsNoNumberIsAWarning",
     "T1\nG81Z-2.R2.K0\nX1.Z\nX2.Z-1.5.\nX3.\n",
     {{1, 0, "1", 81, -2, 3, true}, {2, 0, "1", 81, -2, 4, true}, {3, 0, "1", 81, -2, 5}},
     {{3, K::NoNumber, "Z"}, {4, K::NotANumber, "Z-1.5."}}},
    {"MovesOfTheMotionGroupEndTheCycle",
     "T1\nG81X10.Y10.Z-5.R2.F100.\nG00X20.\nX25.\nG81X30.Z-5.R2.\nG01X40.\nG81X50.Z-5.R2.\n"
     "G02X60.R10.\nG81X70.Z-5.R2.\nG03X80.R10.\nX90.\n",
     {{10, 10, "1", 81, -5, 2},
      {30, 10, "1", 81, -5, 5},
      {50, 10, "1", 81, -5, 7},
      {70, 10, "1", 81, -5, 9}},
     {}},
    {"DwellDataSettingAndMachineCoordinatesAreNoPositions",
     "T1M06\nG00X10.Y10.\nG04X1.\nG10L2P1X5.Y5.\nG53X3.Y3.\nG81Y20.Z-5.R2.F100.\nG04X2.\nX30.\n",
     {{10, 20, "1", 81, -5, 6}, {30, 20, "1", 81, -5, 8}},
     {},
     {},
     nc::ToolRule::ToolChange},
    {"CoordinateShiftsWarnOnceAtTheFirst",
     "T1\nG00X10.Y10.\nG92X5.Y5.\nG81X1.Z-1.R1.\nG52X3.\nG55Y2.\nG54\n",
     {{1, 10, "1", 81, -1, 4}, {1, 2, "1", 81, -1, 6}},
     {{3, K::CoordinateShift, "G92"}}},
    {"G52Shifts",
     "T1\nG52X3.\nG81X1.Z-1.R1.\n",
     {{1, 0, "1", 81, -1, 3}},
     {{2, K::CoordinateShift, "G52"}}},
    {"OneWorkSystemNamedFirstIsNoWarning",
     "G90G54\nT1\nG81X1.Z-1.R1.\nG54X2.\n",
     {{1, 0, "1", 81, -1, 3}, {2, 0, "1", 81, -1, 4}},
     {}},
    {"OneWorkSystemOtherThanG54IsNoWarning",
     "G54\nG56\nT1\nG81X1.Z-1.R1.\nG56X2.\n",
     {{1, 0, "1", 81, -1, 4}, {2, 0, "1", 81, -1, 5}},
     {}},
    {"G54AfterHolesIsTheWorkSystemTheControlStartsIn",
     "T1\nG81X1.Z-1.R1.\nG54X2.\n",
     {{1, 0, "1", 81, -1, 2}, {2, 0, "1", 81, -1, 3}},
     {}},
    {"AnotherWorkSystemAfterHolesWarnsOnce",
     "G54\nT1\nG81X1.Z-1.R1.\nG80\nG55\nG81X2.Z-1.R1.\nG54X3.\n",
     {{1, 0, "1", 81, -1, 3}, {2, 0, "1", 81, -1, 6}, {3, 0, "1", 81, -1, 7}},
     {{5, K::CoordinateShift, "G55"}}},
    {"WorkSystemAfterHolesInTheStartingOneWarns",
     "T1\nG81X1.Z-1.R1.\nG 5 7X2.\n",
     {{1, 0, "1", 81, -1, 2}, {2, 0, "1", 81, -1, 3, true}},
     {{3, K::CoordinateShift, "G 5 7"}}},
    {"NothingRunsAfterM30",
     "T1\nG81X1.Z-1.R1.\nX2.M30\nX3.\n",
     {{1, 0, "1", 81, -1, 2}, {2, 0, "1", 81, -1, 3, true}},
     {{3, K::TextAfterEnd, "M30"}}},
    {"NothingRunsAfterM02",
     "T1\nG81X1.Z-1.R1.\nM02\nX3.\n",
     {{1, 0, "1", 81, -1, 2}},
     {{3, K::TextAfterEnd, "M02"}}},
    {"NothingRunsAfterTheClosingPercent",
     "%\nT1\nG81X1.Z-1.R1.\n%\nX3.\n",
     {{1, 0, "1", 81, -1, 3}},
     {{4, K::TextAfterEnd, "%"}}},
    {"ABlankEndAfterM30IsNoWarning",
     "T1\nG81X1.Z-1.R1.\nM30\r\n%\r\n\r\n",
     {{1, 0, "1", 81, -1, 2}},
     {}},
    {"ZRAndQWithoutDecimalPoint",
     "T1\nG83X10.Y10.Z-5R2Q3F100.\nX20.Z-6.R0Q1.\n",
     {{10, 10, "1", 83, -0.005, 2, true}, {20, 10, "1", 83, -6, 3}},
     {{2, K::NoDecimalPoint, "Z-5"}, {2, K::NoDecimalPoint, "R2"}, {2, K::NoDecimalPoint, "Q3"}}},
    {"KRepeatsAtOnePlaceUnderG90",
     "T1\nG81Z-1.R1.K0\nX1.K3\nX2.\nX3.K2.\nX4.K1\n",
     {{1, 0, "1", 81, -1, 3},
      {2, 0, "1", 81, -1, 4},
      {3, 0, "1", 81, -1, 5},
      {4, 0, "1", 81, -1, 6}},
     {},
     {{0, 3}, {2, 2}}},
    {"KRepeatsStepUnderG91",
     "T1\nG91G81X2.Y1.Z-1.R1.K3\nY-1.K2\n",
     {{2, 1, "1", 81, -1, 2},
      {4, 2, "1", 81, -1, 2},
      {6, 3, "1", 81, -1, 2},
      {6, 2, "1", 81, -1, 3},
      {6, 1, "1", 81, -1, 3}},
     {}},
    {"KThatIsNoCount",
     "T1\nG81X1.Z-1.R1.K2.5\nX2.K10000\nX3.K-1\nX4.K\n",
     {{1, 0, "1", 81, -1, 2, true},
      {2, 0, "1", 81, -1, 3, true},
      {3, 0, "1", 81, -1, 4, true},
      {4, 0, "1", 81, -1, 5, true}},
     {{2, K::BadRepeat, "K2.5"},
      {3, K::BadRepeat, "K10000"},
      {4, K::BadRepeat, "K-1"},
      {5, K::BadRepeat, "K"}}},
    {"CharactersOutsideAsciiOutsideAComment",
     "T1\nG81Z-1.R1.K0\n(穴)X1.\nX2.Ｙ3.\n\xff X3.\n",
     {{1, 0, "1", 81, -1, 3}, {1, 0, "1", 81, -1, 4, true}, {3, 0, "1", 81, -1, 5, true}},
     {{4, K::NotAscii, "Ｙ"}, {4, K::NotANumber, "X2.Ｙ3."}, {5, K::NotAscii, "\uFFFD"}}},
    {"EmptyProgram", "", {}, {}},
};

// Rows run as Table/HoleReadTest.ReadsHolesAndWarnings/ plus the tag, which --gtest_filter can
// pick out one by one.
INSTANTIATE_TEST_SUITE_P(Table, HoleReadTest, testing::ValuesIn(kReadCases), RowTag);

// Past 65534 tools the newest ones share the last entry, and the reading stays fast.
TEST(HoleReadToolsTest, TensOfThousandsOfToolsShareTheLastEntry)
{
    // K0 keeps this line from drilling. Each line added below sets a new tool and drills once, so
    // hole n belongs to tool n, both counted from 0.
    std::string program = "G81Z-1.K0\n";
    // Appended piece by piece: GCC 12 warns falsely on "T" + std::to_string(...) (bug 105329).
    for (int tool = 0; tool < 70000; ++tool) {
        program += 'T';
        program += std::to_string(tool);
        program += "X1.\n";
    }
    const nc::HoleReading reading = nc::ReadHoles(program);
    ASSERT_EQ(reading.holes.size(), 70000U);
    ASSERT_EQ(reading.tools.size(), 65534U);
    // The shared entry keeps the text of the tool that took it first. Holes of T65534 to T69999
    // therefore all read as "65533", not as their own number.
    EXPECT_EQ(reading.tools.back(), "65533");
    // The last tools on both sides of the boundary: index 65532 is an ordinary entry, 65533 is the
    // final one, and the very last hole still points at it.
    EXPECT_EQ(reading.holes[65532].tool, 65532);
    EXPECT_EQ(reading.holes[65533].tool, 65533);
    EXPECT_EQ(reading.holes[69999].tool, 65533);
    EXPECT_EQ(ToolOf(reading, reading.holes[100]), "100");
}

// The first warnings are kept and the rest counted, and a hole still knows that its line is warned.
TEST(HoleReadWarningsTest, KeepsTheFirstAndCountsTheRest)
{
    // X1 has no decimal point, so each line added below raises exactly one warning and still
    // drills one hole, at 0.001 mm.
    std::string program = "T1\nG81Z-1.R1.K0\n";
    for (std::size_t i = 0; i < nc::kMaxWarnings + 5; ++i)
        program += "X1\n";
    const nc::HoleReading reading = nc::ReadHoles(program);
    ASSERT_EQ(reading.warnings.size(), nc::kMaxWarnings);
    EXPECT_EQ(reading.warningsLeftOut, 5U);
    // The two opening lines raise nothing, so the n-th warning is on line n + 2. This shows that
    // the earliest warnings are the ones kept.
    EXPECT_EQ(reading.warnings.back().line, nc::kMaxWarnings + 2);
    ASSERT_EQ(reading.holes.size(), nc::kMaxWarnings + 5);
    // The warning of this hole's line was counted but not kept, so the mark cannot be worked out
    // from the list of warnings afterwards.
    EXPECT_TRUE(reading.holes.back().warned);
}

// Lines without a hole cost nothing: the reading holds exactly its holes.
TEST(HoleReadMemoryTest, NothingIsHeldForLinesWithoutAHole)
{
    std::string program = "T1\nG81Z-1.R1.K0\n";
    for (int i = 0; i < 100000; ++i)
        program += "(comment)\n\n";
    program += "X1.\nX2.\nX3.\n";
    const nc::HoleReading reading = nc::ReadHoles(program);
    ASSERT_EQ(reading.holes.size(), 3U);
    // Capacity rather than size, because memory reserved for holes that never came would not show
    // in the size.
    EXPECT_EQ(reading.holes.capacity(), 3U);
    EXPECT_EQ(reading.holes[2].line, 200005U);
}

// G91 repeats past a million holes draw each block's last hole only, with its count.
TEST(HoleReadRepeatsTest, TooManySteppedRepeatsDrawTheLastHole)
{
    std::string program = "T1\nG91G81Z-1.R1.K0\n";
    for (int i = 0; i < 106; ++i)
        program += "X1.K9999\n";
    const nc::HoleReading reading = nc::ReadHoles(program);
    // The first 104 blocks are drawn whole, 1,039,896 holes. The 105th would bring the total to
    // 1,049,895 and is the first to be cut to one hole, as is the 106th.
    ASSERT_EQ(reading.holes.size(), 104U * 9999U + 2U);
    ASSERT_EQ(reading.warnings.size(), 1U);
    EXPECT_EQ(reading.warnings[0].kind, K::TooManyRepeats);
    EXPECT_EQ(reading.warnings[0].line, 107U);
    const nc::Hole& last = reading.holes.back();
    // X has moved through all 106 times 9999 steps, so cutting the drawn holes must not shorten
    // the path; later places would shift otherwise.
    EXPECT_DOUBLE_EQ(last.x, 106.0 * 9999.0);
    EXPECT_EQ(last.line, 108U);
    EXPECT_TRUE(reading.holes[reading.holes.size() - 2].warned);
    EXPECT_EQ(nc::RepeatCount(reading, reading.holes.size() - 1), 9999U);
    EXPECT_EQ(nc::RepeatCount(reading, reading.holes.size() - 2), 9999U);
    // In a block drawn whole each step is a hole of its own, drilled once; the count of 9999
    // belongs to the cut blocks alone.
    EXPECT_EQ(nc::RepeatCount(reading, 0), 1U);
}

// A coordinate beyond a double's range, or moves that add up beyond it, give no place to draw:
// a warning, and X keeps its last value.
TEST(HoleReadBeyondRangeTest, IsNotANumber)
{
    // 1 followed by 400 zeros does not fit a double at all, while the next text, 1e308, does.
    // Added twice under G91, it passes the largest double, about 1.8e308, so the second addition
    // fails although each word is a readable number.
    const std::string huge = "X1" + std::string(400, '0') + ".";
    const std::string large = "X1" + std::string(308, '0') + ".";
    const std::string program =
        "T1\nG81Z-1.K0\nX5.\n" + huge + "\nG91\n" + large + "\n" + large + "\nX1.\n";
    const nc::HoleReading reading = nc::ReadHoles(program);
    ExpectHoles(reading, {{5, 0, "1", 81, -1, 3},
                          {5, 0, "1", 81, -1, 4, true},
                          {5 + 1e308, 0, "1", 81, -1, 6},
                          {5 + 1e308, 0, "1", 81, -1, 7, true},
                          {5 + 1e308 + 1, 0, "1", 81, -1, 8}});
    ASSERT_EQ(reading.warnings.size(), 2U);
    EXPECT_EQ(reading.warnings[0].line, 4U);
    EXPECT_EQ(reading.warnings[0].kind, K::NotANumber);
    EXPECT_EQ(reading.warnings[0].word, huge);
    EXPECT_EQ(reading.warnings[1].line, 7U);
    EXPECT_EQ(reading.warnings[1].kind, K::NotANumber);
}

// Millimetres of seventy digits still fit the text whole.
TEST(WarningTextLongValueTest, HoldsEveryDigit)
{
    const std::string word = "X1" + std::string(70, '0');
    const std::string text = nc::WarningText({3, K::NoDecimalPoint, word, 1e67});
    EXPECT_EQ(text.find('\0'), std::string::npos);
    const std::string head = word + " に小数点がありません（";
    const std::string tail = " mm として解釈されます）。";
    ASSERT_TRUE(text.starts_with(head)) << text;
    ASSERT_TRUE(text.ends_with(tail)) << text;
    const std::string mm = text.substr(head.size(), text.size() - head.size() - tail.size());
    EXPECT_DOUBLE_EQ(std::stod(mm), 1e67);
}

// The last number of the warning depends on its kind: millimetres for NoDecimalPoint, the
// character's code point for NotAscii, and 0 in the rows of other kinds, whose texts do not show
// it.
struct TextCase {
    const char* tag;
    nc::HoleWarning warning;
    const char* text;
};

std::ostream& operator<<(std::ostream& out, const TextCase& row)
{
    return out << row.tag;
}

class WarningTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(WarningTextTest, SaysWhatIsWrong)
{
    EXPECT_EQ(nc::WarningText(GetParam().warning), GetParam().text);
}

const TextCase kTextCases[] = {
    {"NoDecimalPoint",
     {3, K::NoDecimalPoint, "X50", 0.05},
     "X50 に小数点がありません（0.050 mm として解釈されます）。"},
    {"NoDecimalPointNegative",
     {3, K::NoDecimalPoint, "Y-1500", -1.5},
     "Y-1500 に小数点がありません（-1.500 mm として解釈されます）。"},
    {"NoNumber", {4, K::NoNumber, "X", 0}, "X に数値がありません。"},
    {"NotANumber", {4, K::NotANumber, "X1.2.3", 0}, "X1.2.3 の値が数値ではありません。"},
    {"NoTool", {2, K::NoTool, "X1.Y2.", 0}, "X1.Y2. の穴に工具（T）の指定がありません。"},
    {"NotAsciiFullWidth",
     {3, K::NotAscii, "Ｘ", 0xFF38},
     "全角文字「Ｘ」（U+FF38）があります。半角で入力し直してください。"},
    {"NotAsciiFullWidthSpace",
     {3, K::NotAscii, "\u3000", 0x3000},
     "全角文字「\u3000」（U+3000）があります。半角で入力し直してください。"},
    {"NotAsciiBeyondTheBasicPlane",
     {3, K::NotAscii, "\U0001F600", 0x1F600},
     "NC文に使えない文字「\U0001F600」（U+1F600）があります。半角で入力し直してください。"},
    {"NotAsciiLatin",
     {3, K::NotAscii, "é", 0xE9},
     "NC文に使えない文字「é」（U+00E9）があります。半角で入力し直してください。"},
    {"CoordinateShift",
     {5, K::CoordinateShift, "G92", 0},
     "G92 で座標系が移ります（図はプログラムの座標のまま表示しています）。"},
    {"BadRepeat",
     {5, K::BadRepeat, "K2.5", 0},
     "K2.5 は 0 から 9999 の繰り返し回数ではありません（1 回として表示しています）。"},
    {"TooManyRepeats",
     {5, K::TooManyRepeats, "K9999", 0},
     "K9999 から先は繰り返しが多すぎるため、各行の最後の穴だけを表示しています。"},
    {"TextAfterEnd", {5, K::TextAfterEnd, "M30", 0}, "M30 より後の行は実行されません。"},
};

INSTANTIATE_TEST_SUITE_P(Table, WarningTextTest, testing::ValuesIn(kTextCases), RowTag);

// Opened in binary so that CR LF reaches the reader unchanged on each platform. A file that cannot
// be opened fails the test by its name and gives an empty text, so the checks after it still run.
std::string Golden(const std::string& name)
{
    std::ifstream file(std::string(NC_GOLDEN_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file.is_open()) << name;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The expected reading of one stored program. It has no field for repeats or the tool rule: the
// test expects ToolChange for all rows, because the generated programs load their tools with M06.
struct GoldenCase {
    const char* tag;
    const char* file;
    std::vector<ExpectedHole> holes;
    std::vector<ExpectedWarning> warnings = {};
};

std::ostream& operator<<(std::ostream& out, const GoldenCase& row)
{
    return out << row.tag;
}

class GoldenHolesTest : public testing::TestWithParam<GoldenCase> {};

// The generated programs drill exactly their positions with each of their tools; only an empty
// depth field is warned of.
TEST_P(GoldenHolesTest, ReadsPositionsTimesTools)
{
    // The program text is a temporary that is gone after this statement, so the words and tools
    // compared below must be held by the reading itself.
    const nc::HoleReading reading = nc::ReadHoles(Golden(GetParam().file));
    ExpectHoles(reading, GetParam().holes);
    const std::vector<ExpectedWarning>& warnings = GetParam().warnings;
    ASSERT_EQ(reading.warnings.size(), warnings.size());
    for (std::size_t i = 0; i < warnings.size(); ++i) {
        EXPECT_EQ(reading.warnings[i].line, warnings[i].line) << i;
        EXPECT_EQ(reading.warnings[i].kind, warnings[i].kind) << i;
        EXPECT_EQ(reading.warnings[i].word, warnings[i].word) << i;
    }
    EXPECT_EQ(reading.toolRule, nc::ToolRule::ToolChange);
}

const GoldenCase kGoldenCases[] = {
    {"TwoTools",
     "hole-two-tools.nc",
     {{50, -30, "1", 83, -15, 7},
      {80, -30, "1", 83, -15, 8},
      {50, -30, "2", 84, -12, 19},
      {80, -30, "2", 84, -12, 20}}},
    {"OneTool", "hole-one-tool.nc", {{50, -30, "1", 83, -15, 7}, {80, -30, "1", 83, -15, 8}}},
    {"StartValuesNoPositions", "hole-start-values.nc", {}},
    {"SecondToolEmptyFieldsNoPositions",
     "hole-second-tool-empty-fields.nc",
     {},
     {{16, K::NoNumber, "Z"}}},
    {"CenterDrill", "center-drill.nc", {{50, -30, "3", 81, -1, 7}, {80, -30, "3", 81, -1, 8}}},
};

INSTANTIATE_TEST_SUITE_P(Table, GoldenHolesTest, testing::ValuesIn(kGoldenCases), RowTag);

} // namespace
