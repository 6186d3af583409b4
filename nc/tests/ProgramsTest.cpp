// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "nc/Programs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Test names from the rows' tags, so that a failure names its row.
const auto RowTag = [](const auto& info) { return std::string(info.param.tag); };

// The checked-in program, byte for byte: CR LF line ends and all.
std::string Golden(const std::string& name)
{
    // Binary mode keeps Windows from turning CR LF into LF while reading, which would make the
    // comparison fail.
    std::ifstream file(std::string(NC_GOLDEN_DIR) + "/" + name, std::ios::binary);
    // Not fatal: for a missing file the test is marked as failed and goes on with an empty text.
    EXPECT_TRUE(file.is_open()) << name;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Splits at CR LF pairs; a lone CR or LF stays inside its line. "A\r\nB\r\n" gives three entries,
// "A", "B" and an empty one.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    // The rest after the last CR LF goes in even when empty, so an empty text still yields one
    // entry.
    lines.push_back(text.substr(start));
    return lines;
}

// Counts overlapping matches too, because the search resumes one character after the start of the
// last match: "aa" is found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The window's start values, as the operator finds them.
nc::HoleJob StartValues()
{
    // Sets no depth for either tool. Since an empty first depth is refused, a case built on these
    // values must supply Tool1.Depth before it asks for a program.
    nc::HoleJob job;
    job.ReturnCode = "G99";
    job.LengthCompCode = "G43";
    job.SafeZ = "50.0";
    job.RLevel = "2.0";
    job.Tool1.ToolNumber = "1";
    job.Tool1.CycleCode = "G81";
    job.Tool2.ToolNumber = "2";
    job.Tool2.CycleCode = "G81";
    job.Tool2SpindleCode = "M03";
    return job;
}

// Peck drilling with tool 1, then rigid tapping with tool 2 over two positions.
nc::HoleJob TwoToolExample()
{
    nc::HoleJob job = StartValues();
    job.Positions = "X50.Y-30.\r\nX80.Y-30.\r\n";
    // The order is tool number, cycle code, spindle speed, peck, depth, feed. These values become
    // the cycle line G99G83Z-15.000R2.0Q3.00F100K0, with the R level from the start values.
    job.Tool1 = {"1", "G83", "1000", "3", "-15", "100"};
    job.Tool2On = true;
    // The empty peck leaves a bare Q in the cycle line: G99G84Z-12.000R2.0QF625K0.
    job.Tool2 = {"2", "G84", "500", "", "-12", "625"};
    job.Tool2SpindleCode = "M29";
    return job;
}

using JobChange = std::function<void(nc::HoleJob&)>;

// For jobs that must be accepted. A refusal fails the test but returns an empty text, so a caller
// that indexes lines has to check their number first.
std::string Program(const nc::HoleJob& job)
{
    const auto program = nc::BuildHoleProgram(job);
    EXPECT_TRUE(program.has_value());
    return program.value_or("");
}

// Whole programs ------------------------------------------------------------------------------

struct GoldenCase {
    const char* tag;
    JobChange job;
    const char* file;
};

// GoogleTest finds this overload through the argument's type and prints the file name for a
// failing row instead of the raw bytes of the struct.
void PrintTo(const GoldenCase& c, std::ostream* os)
{
    *os << c.file;
}

class HoleProgramGoldenTest : public testing::TestWithParam<GoldenCase> {};

TEST_P(HoleProgramGoldenTest, MatchesCheckedInProgram)
{
    nc::HoleJob job;
    GetParam().job(job);
    EXPECT_EQ(Program(job), Golden(GetParam().file));
}

// The lambdas assign a whole job before changing single fields, so nothing of the default job that
// the test passes in survives.
const GoldenCase kGoldenCases[] = {
    {"TwoTools", [](nc::HoleJob& job) { job = TwoToolExample(); }, "hole-two-tools.nc"},
    // The second tool's values stay in the job, as they stay in the window's boxes.
    {"SecondToolOff",
     [](nc::HoleJob& job) {
         job = TwoToolExample();
         job.Tool2On = false;
     },
     "hole-one-tool.nc"},
    {"StartValuesWithDepth",
     [](nc::HoleJob& job) {
         job = StartValues();
         job.Tool1.Depth = "-10";
     },
     "hole-start-values.nc"},
    // Only the first tool's depth is checked: empty second-tool values go in as they are.
    {"SecondToolWithEmptyFields",
     [](nc::HoleJob& job) {
         job = StartValues();
         job.Tool1.Depth = "-10";
         // Tool 2 has its number and codes from the start values, but no speed, peck, depth or
         // feed.
         job.Tool2On = true;
     },
     "hole-second-tool-empty-fields.nc"},
};

// Tests get names such as Table/HoleProgramGoldenTest.MatchesCheckedInProgram/TwoTools. Tags must
// therefore be unique within a table and consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, HoleProgramGoldenTest, testing::ValuesIn(kGoldenCases), RowTag);

TEST(CenterDrillProgramTest, MatchesCheckedInProgram)
{
    EXPECT_EQ(nc::BuildCenterDrillProgram("3", "X50.Y-30.\r\nX80.Y-30.\r\n"),
              Golden("center-drill.nc"));
}

// The depth check -------------------------------------------------------------------------------

struct RefusalCase {
    const char* tag;
    std::string depth;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << testing::PrintToString(c.depth);
}

class HoleProgramRefusalTest : public testing::TestWithParam<RefusalCase> {};

// The two-tool example is accepted as it stands, so the replaced depth is the one possible cause
// of a refusal.
TEST_P(HoleProgramRefusalTest, RefusesFirstDepthThatIsNoNumber)
{
    nc::HoleJob job = TwoToolExample();
    job.Tool1.Depth = GetParam().depth;
    const auto program = nc::BuildHoleProgram(job);
    // Fatal, because error() may be read only when there is no value.
    ASSERT_FALSE(program.has_value());
    EXPECT_EQ(program.error(), nc::HoleRefusal::DepthNotNumeric);
}

// The whole text has to be a number: "-10mm" is refused although it starts with one. The katakana
// long mark does not count as a minus, whereas the full-width minus in kLineCases does. 1E400
// exceeds the largest double, about 1.8E308.
const RefusalCase kRefusalCases[] = {
    {"Empty", ""},
    {"Letters", "abc"},
    {"TwoPoints", "1.2.3"},
    {"BlanksOnly", "  "},
    {"MinusOnly", "-"},
    {"UnitSuffix", "-10mm"},
    {"KatakanaLongMarkAsMinus", "ー10"},
    {"BeyondRange", "1E400"},
};

INSTANTIATE_TEST_SUITE_P(Table, HoleProgramRefusalTest, testing::ValuesIn(kRefusalCases), RowTag);

// Single words and lines ------------------------------------------------------------------------

// Line numbers of the two-tool example, counted from 1.
enum Line {
    kSequenceLine = 1,
    kLeadLine1 = 2,
    kToolChange1 = 3,
    kSpindleStart1 = 4,
    kApproach1 = 5,
    kCycle1 = 6,
    kFirstPosition1 = 7,
    kLeadLine2 = 13,
    kToolChange2 = 14,
    kApproach2 = 16,
    // In the second block the spindle line follows the approach; in the first it comes before it.
    kSpindleStart2 = 17,
    kCycle2 = 18,
    kFirstPosition2 = 19,
};

struct LineCase {
    const char* tag;
    JobChange change;
    // Line number, counted from 1, and the full expected text without CR LF. Lines not listed here
    // are not compared.
    std::vector<std::pair<int, std::string>> lines;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.tag;
}

class HoleProgramLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(HoleProgramLineTest, WritesLines)
{
    nc::HoleJob job = TwoToolExample();
    GetParam().change(job);
    const std::vector<std::string> lines = Lines(Program(job));
    // Fatal, so that the indexing below stays in range; a refused job would give a single empty
    // line.
    ASSERT_EQ(lines.size(), 25u); // 24 lines and the empty text after the last CR LF
    for (const auto& [number, text] : GetParam().lines)
        EXPECT_EQ(lines[number - 1], text) << "line " << number;
}

// Depths are written with three decimals, the R level with one and the peck with two. Halves round
// away from zero: -0.0625 becomes -0.063, 2.25 becomes 2.3 and 2.125 becomes 2.13. A depth that
// rounds to zero loses its minus. An R level, second depth or second peck that cannot be read as a
// number goes in as typed, while the same in the first depth refuses the job.
const LineCase kLineCases[] = {
    {"DepthWithoutMinusGetsNoSign",
     [](nc::HoleJob& j) { j.Tool1.Depth = "10"; },
     {{kCycle1, "G99G83Z10.000R2.0Q3.00F100K0"}}},
    {"DepthOneDecimal",
     [](nc::HoleJob& j) { j.Tool1.Depth = "-2.5"; },
     {{kCycle1, "G99G83Z-2.500R2.0Q3.00F100K0"}}},
    {"DepthRounded",
     [](nc::HoleJob& j) { j.Tool1.Depth = "-1.23456"; },
     {{kCycle1, "G99G83Z-1.235R2.0Q3.00F100K0"}}},
    {"DepthHalfAwayFromZero",
     [](nc::HoleJob& j) { j.Tool1.Depth = "-0.0625"; },
     {{kCycle1, "G99G83Z-0.063R2.0Q3.00F100K0"}}},
    {"DepthExponent",
     [](nc::HoleJob& j) { j.Tool1.Depth = "1E1"; },
     {{kCycle1, "G99G83Z10.000R2.0Q3.00F100K0"}}},
    {"DepthBlanksAround",
     [](nc::HoleJob& j) { j.Tool1.Depth = " -15 "; },
     {{kCycle1, "G99G83Z-15.000R2.0Q3.00F100K0"}}},
    {"DepthFullWidth",
     [](nc::HoleJob& j) { j.Tool1.Depth = "－１０"; },
     {{kCycle1, "G99G83Z-10.000R2.0Q3.00F100K0"}}},
    {"DepthIdeographicSpacesAround",
     [](nc::HoleJob& j) { j.Tool1.Depth = "\u3000-15\u3000"; },
     {{kCycle1, "G99G83Z-15.000R2.0Q3.00F100K0"}}},
    {"DepthRoundingToZeroHasNoMinus",
     [](nc::HoleJob& j) { j.Tool1.Depth = "-0.0001"; },
     {{kCycle1, "G99G83Z0.000R2.0Q3.00F100K0"}}},
    {"RLevelInteger",
     [](nc::HoleJob& j) { j.RLevel = "3"; },
     {{kCycle1, "G99G83Z-15.000R3.0Q3.00F100K0"}, {kCycle2, "G99G84Z-12.000R3.0QF625K0"}}},
    {"RLevelHalf",
     [](nc::HoleJob& j) { j.RLevel = "2.25"; },
     {{kCycle1, "G99G83Z-15.000R2.3Q3.00F100K0"}, {kCycle2, "G99G84Z-12.000R2.3QF625K0"}}},
    {"RLevelLettersAsTyped",
     [](nc::HoleJob& j) { j.RLevel = "abc"; },
     {{kCycle1, "G99G83Z-15.000RabcQ3.00F100K0"}, {kCycle2, "G99G84Z-12.000RabcQF625K0"}}},
    {"RLevelBeyondRangeAsTyped",
     [](nc::HoleJob& j) { j.RLevel = "1E999999999"; },
     {{kCycle1, "G99G83Z-15.000R1E999999999Q3.00F100K0"},
      {kCycle2, "G99G84Z-12.000R1E999999999QF625K0"}}},
    {"PeckEmpty",
     [](nc::HoleJob& j) { j.Tool1.PeckQ = ""; },
     {{kCycle1, "G99G83Z-15.000R2.0QF100K0"}}},
    {"PeckHalf",
     [](nc::HoleJob& j) { j.Tool1.PeckQ = "2.125"; },
     {{kCycle1, "G99G83Z-15.000R2.0Q2.13F100K0"}}},
    {"SafeZUnformatted",
     [](nc::HoleJob& j) { j.SafeZ = "50"; },
     {{kApproach1, "G43Z50H1M08"}, {kApproach2, "G43Z50H2M08"}}},
    {"SpeedAndFeedAsTyped",
     [](nc::HoleJob& j) {
         // Speeds and feeds are copied, not formatted: the trailing point of "500." and the
         // exponent of "6.25E2" must survive.
         j.Tool1.SpindleSpeed = "1000.5";
         j.Tool1.Feed = "0.1";
         j.Tool2.SpindleSpeed = "500.";
         j.Tool2.Feed = "6.25E2";
     },
     {{kSpindleStart1, "G90G00X0Y0M03S1000.5"},
      {kCycle1, "G99G83Z-15.000R2.0Q3.00F0.1K0"},
      {kSpindleStart2, "M29S500."},
      {kCycle2, "G99G84Z-12.000R2.0QF6.25E2K0"}}},
    {"ToolNumberLeadingZero",
     [](nc::HoleJob& j) { j.Tool1.ToolNumber = "01"; },
     {{kSequenceLine, "N01"}, {kToolChange1, "T01M06"}, {kApproach1, "G43Z50.0H01M08"}}},
    {"ToolNumberEmpty",
     [](nc::HoleJob& j) { j.Tool1.ToolNumber = ""; },
     {{kSequenceLine, "N"}, {kToolChange1, "TM06"}, {kApproach1, "G43Z50.0HM08"}}},
    {"ToolNumberFullWidthAsTyped",
     [](nc::HoleJob& j) { j.Tool1.ToolNumber = "１"; },
     {{kSequenceLine, "N１"}, {kToolChange1, "T１M06"}, {kApproach1, "G43Z50.0H１M08"}}},
    {"SecondToolNumber",
     [](nc::HoleJob& j) { j.Tool2.ToolNumber = "14"; },
     {{kToolChange2, "T14M06"}, {kApproach2, "G43Z50.0H14M08"}}},
    {"SecondDepthLettersAsTyped",
     [](nc::HoleJob& j) { j.Tool2.Depth = "abc"; },
     {{kCycle2, "G99G84ZabcR2.0QF625K0"}}},
    {"SecondPeckLettersAsTyped",
     [](nc::HoleJob& j) { j.Tool2.PeckQ = "abc"; },
     {{kCycle2, "G99G84Z-12.000R2.0QabcF625K0"}}},
    {"SecondDepthEmpty",
     [](nc::HoleJob& j) { j.Tool2.Depth = ""; },
     {{kCycle2, "G99G84ZR2.0QF625K0"}}},
    {"SecondDepthAndPeckFormatted",
     [](nc::HoleJob& j) {
         j.Tool2.Depth = "-12.3456";
         // The double nearest to 1.005 lies slightly below it, so rounding that binary value would
         // give 1.00. The expected 1.01 requires rounding the decimal digits as typed.
         j.Tool2.PeckQ = "1.005";
     },
     {{kCycle2, "G99G84Z-12.346R2.0Q1.01F625K0"}}},
    {"SecondSpindleCode",
     [](nc::HoleJob& j) { j.Tool2SpindleCode = "M03"; },
     {{kSpindleStart2, "M03S500"}}},
    {"OtherCodes",
     [](nc::HoleJob& j) {
         // The return code and the length compensation code are shared by both blocks, so this row
         // checks two approach lines and two cycle lines; the cycle codes belong to one tool each.
         j.ReturnCode = "G98";
         j.LengthCompCode = "G42";
         j.Tool1.CycleCode = "G73";
         j.Tool2.CycleCode = "G86";
     },
     {{kApproach1, "G42Z50.0H1M08"},
      {kCycle1, "G98G73Z-15.000R2.0Q3.00F100K0"},
      {kApproach2, "G42Z50.0H2M08"},
      {kCycle2, "G98G86Z-12.000R2.0QF625K0"}}},
    {"LeadTextInBothBlocks",
     [](nc::HoleJob& j) { j.LeadText = "（穴加工）"; },
     {{kLeadLine1, "（穴加工）"}, {kLeadLine2, "（穴加工）"}}},
    {"NothingUpperCased",
     [](nc::HoleJob& j) {
         j.ReturnCode = "g99";
         j.Tool1.CycleCode = "g83";
         // The list is copied into both blocks, hence the two position lines expected below.
         j.Positions = "x50.y-30.\r\nx80.y-30.\r\n";
     },
     {{kCycle1, "g99g83Z-15.000R2.0Q3.00F100K0"},
      {kFirstPosition1, "x50.y-30."},
      {kFirstPosition2, "x50.y-30."}}},
    {"UnformattedTextsNotTrimmed",
     [](nc::HoleJob& j) {
         // Blanks stay in copied texts, unlike in a depth, where " -15 " is written as -15.000.
         j.Tool1.ToolNumber = " 1";
         j.Tool1.SpindleSpeed = " 1000 ";
     },
     {{kSequenceLine, "N 1"}, {kSpindleStart1, "G90G00X0Y0M03S 1000 "}}},
};

INSTANTIATE_TEST_SUITE_P(Table, HoleProgramLineTest, testing::ValuesIn(kLineCases), RowTag);

// Position lists --------------------------------------------------------------------------------

struct PositionsCase {
    const char* tag;
    std::string positions;
    // What follows the cycle line's CR LF, up to and including "M09".
    std::string afterCycleLine;
};

void PrintTo(const PositionsCase& c, std::ostream* os)
{
    *os << testing::PrintToString(c.positions);
}

// Shared by the hole and center-drill tests. The generators add a CR LF of their own after the
// list, whatever it ends in: a list with a final CR LF leaves a blank line before M09, and one
// without does not.
const PositionsCase kPositionsCases[] = {
    {"EndingInCrLf", "X50.Y-30.\r\nX80.Y-30.\r\n", "X50.Y-30.\r\nX80.Y-30.\r\n\r\nM09"},
    {"WithoutFinalCrLf", "X50.Y-30.\r\nX80.Y-30.", "X50.Y-30.\r\nX80.Y-30.\r\nM09"},
    {"OneLineWithoutCrLf", "X50.Y-30.", "X50.Y-30.\r\nM09"},
    {"Empty", "", "\r\nM09"},
    {"BlankLinesAndComments", "X1.\r\n\r\n(CHECK)\r\n  X2. \r\n",
     "X1.\r\n\r\n(CHECK)\r\n  X2. \r\n\r\nM09"},
    {"OwnLineEndsKept", "X1.\nX2.\rX3.\n", "X1.\nX2.\rX3.\n\r\nM09"},
    {"JapaneseTextKept", "X1.（基準）\r\n", "X1.（基準）\r\n\r\nM09"},
};

// The bool switches the second tool on, so every list is tried in a one-tool and a two-tool
// program.
class HoleProgramPositionsTest : public testing::TestWithParam<std::tuple<PositionsCase, bool>> {};

TEST_P(HoleProgramPositionsTest, CopiesListIntoEachBlock)
{
    const auto& [c, secondTool] = GetParam();
    nc::HoleJob job = TwoToolExample();
    job.Positions = c.positions;
    job.Tool2On = secondTool;
    const std::string program = Program(job);

    // Runs from the cycle line to the end of the block, so that anything inserted around the list
    // breaks the match.
    const std::string block1 =
        "G99G83Z-15.000R2.0Q3.00F100K0\r\n" + c.afterCycleLine + "\r\nG91G80G28Z0\r\nG49M5\r\n";
    const std::string block2 =
        "G99G84Z-12.000R2.0QF625K0\r\n" + c.afterCycleLine + "\r\nG91G80G28Z0\r\nG49M5\r\n";
    // The cycle line differs between the tools, so the first block's text must occur once even
    // when the same list is copied twice.
    EXPECT_EQ(Count(program, block1), 1u);
    if (secondTool) {
        // With two tools the program ends right after the second block's G49M5 line.
        EXPECT_TRUE(program.ends_with(block2)) << testing::PrintToString(program);
    } else {
        // With one tool an extra CR LF follows the block, so the program ends in a blank line.
        EXPECT_TRUE(program.ends_with(block1 + "\r\n")) << testing::PrintToString(program);
        // Tool 2's values are still in the job; its tool change must not appear.
        EXPECT_EQ(program.find("T2M06"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HoleProgramPositionsTest,
                         testing::Combine(testing::ValuesIn(kPositionsCases), testing::Bool()),
                         [](const auto& info) {
                             // RowTag does not fit here, as the parameter is a tuple. The suffix
                             // keeps the two tests of one list apart, for example Empty_OneTool
                             // and Empty_TwoTools.
                             return std::string(std::get<0>(info.param).tag) +
                                    (std::get<1>(info.param) ? "_TwoTools" : "_OneTool");
                         });

class CenterDrillPositionsTest : public testing::TestWithParam<PositionsCase> {};

TEST_P(CenterDrillPositionsTest, CopiesListAndEndsWithM30)
{
    const std::string program = nc::BuildCenterDrillProgram("1", GetParam().positions);
    // Unlike the hole program, this one has no CR LF after its last word, M30.
    EXPECT_TRUE(program.ends_with("G99G81Z-1.R2.F500K0\r\n" + GetParam().afterCycleLine +
                                  "\r\nG91G80G28Z0\r\nG49M5\r\nG30X0Y0\r\nM30"))
        << testing::PrintToString(program);
}

INSTANTIATE_TEST_SUITE_P(Table, CenterDrillPositionsTest, testing::ValuesIn(kPositionsCases),
                         RowTag);

// Center-drilling tool numbers ------------------------------------------------------------------

struct ToolCase {
    const char* tag;
    std::string tool;
    std::string toolChange;
    std::string approach;
};

void PrintTo(const ToolCase& c, std::ostream* os)
{
    *os << testing::PrintToString(c.tool);
}

class CenterDrillToolTest : public testing::TestWithParam<ToolCase> {};

TEST_P(CenterDrillToolTest, WritesToolAsTyped)
{
    const std::vector<std::string> lines =
        Lines(nc::BuildCenterDrillProgram(GetParam().tool, "X50.Y-30.\r\n"));
    // Five lines come before the cycle line; then follow the cycle line, the position, a blank
    // line, M09, G91G80G28Z0, G49M5, G30X0Y0 and M30. There is no empty last entry, since no CR LF
    // ends the text.
    ASSERT_EQ(lines.size(), 13u);
    // Indexes count from 0 here, so these are the third and fifth lines of the program.
    EXPECT_EQ(lines[2], GetParam().toolChange);
    EXPECT_EQ(lines[4], GetParam().approach);
}

// The tool text is copied unchanged after both T and H; an empty one leaves the bare letters.
const ToolCase kToolCases[] = {
    {"StartValue", "1", "T1M06", "G43Z50.H1"},
    {"TwoDigits", "14", "T14M06", "G43Z50.H14"},
    {"LeadingZero", "01", "T01M06", "G43Z50.H01"},
    {"Empty", "", "TM06", "G43Z50.H"},
    {"LowerCaseLetter", "a", "TaM06", "G43Z50.Ha"},
    {"FullWidthDigit", "１", "T１M06", "G43Z50.H１"},
};

INSTANTIATE_TEST_SUITE_P(Table, CenterDrillToolTest, testing::ValuesIn(kToolCases), RowTag);

} // namespace
