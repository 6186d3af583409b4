// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "serial/SendStream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using serial::NonAsciiByte;
using serial::SendOptions;
using serial::SendStream;

struct StreamCase {
    const char* name;
    std::string saved;
    SendOptions options;
    std::string sent;
};

class SendStreamTable : public testing::TestWithParam<StreamCase> {};

TEST_P(SendStreamTable, FramesTheBlocks)
{
    const StreamCase& row = GetParam();
    const auto sent = SendStream(row.saved, row.options);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(*sent, row.sent);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Cases, SendStreamTable,
    testing::Values(
        StreamCase{"CrLfLinesWithoutPercent", "O1\r\nG00X0\r\n", {}, "%\nO1\nG00X0\n%"},
        StreamCase{"PercentLinesOfTheFileDropped", "%\r\nO1\r\nM30\r\n%\r\n", {}, "%\nO1\nM30\n%"},
        StreamCase{"PercentLineAmidTheFileDropped", "O1\r\n%\r\nO2\r\n", {}, "%\nO1\nO2\n%"},
        StreamCase{"LoneLfEndsABlock", "O1\nG00\r\nM30\n", {}, "%\nO1\nG00\nM30\n%"},
        StreamCase{"EmptyLineIsABareLf", "O1\r\n\r\nM30\r\n", {}, "%\nO1\n\nM30\n%"},
        StreamCase{"LastLineWithoutLineEnd", "O1\r\nM30", {}, "%\nO1\nM30\n%"},
        StreamCase{"LoneCrDropped", "G00\rX1\r\n", {}, "%\nG00X1\n%"},
        StreamCase{"EmptyText", "", {}, "%\n%"},
        StreamCase{"PercentWithOtherCharactersKept", "%O1\r\n", {}, "%\n%O1\n%"},
        StreamCase{"Leader", "O1\r\n", {.leader = 3}, "\0\0\0%\nO1\n%"s},
        StreamCase{"TvCheckPadsOddBlocks",
                   "O1\r\nG00X1\r\n\r\nM30\r\n",
                   {.tvCheck = true},
                   "%\nO1\nG00X1 \n\nM30 \n%"},
        StreamCase{"TvCheckAfterCrDropped", "AB\r\r\n", {.tvCheck = true}, "%\nAB\n%"}),
    [](const testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    std::string saved;
    NonAsciiByte at;
};

class SendStreamRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(SendStreamRefusal, NamesTheFirstByteOutsideAscii)
{
    const RefusalCase& row = GetParam();
    const auto sent = SendStream(row.saved, {});
    ASSERT_FALSE(sent.has_value());
    EXPECT_EQ(sent.error().line, row.at.line);
    EXPECT_EQ(sent.error().column, row.at.column);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SendStreamRefusal,
    testing::Values(
        // "(穴)" in code page 932.
        RefusalCase{"JapaneseCommentOnLineThree", "O1\r\nG00\r\nX1(\x8C\x8A)\r\n", {3, 3}},
        RefusalCase{"FirstLine", "\xFF\r\n", {1, 0}},
        RefusalCase{"AfterLineOfPercent", "%\r\nO1\r\n\x80", {3, 0}}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

std::string Golden(const std::string& name)
{
    std::ifstream file(std::string(NC_GOLDEN_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class GoldenProgram : public testing::TestWithParam<const char*> {};

// Every golden program goes down the line as its lines, LF ended, nothing else changed.
TEST_P(GoldenProgram, SentAsItsLinesBetweenPercents)
{
    const std::string saved = Golden(GetParam());
    ASSERT_FALSE(saved.empty());
    std::string expected = "%\n";
    std::istringstream lines(saved);
    for (std::string line; std::getline(lines, line);) {
        if (line.ends_with('\r'))
            line.pop_back();
        if (line != "%")
            expected += line + '\n';
    }
    expected += '%';
    const auto sent = SendStream(saved, {});
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(*sent, expected);
    EXPECT_EQ(sent->find('\r'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenProgram,
                         testing::Values("center-drill.nc", "hole-one-tool.nc",
                                         "hole-second-tool-empty-fields.nc", "hole-start-values.nc",
                                         "hole-two-tools.nc"));

TEST(SendProgress, CountsBlocksAndTheLastNumberAcrossPieces)
{
    const std::string stream = *SendStream("O1234\r\nN1\r\nG00\r\nN20G81\r\n\r\n", {.leader = 2});
    EXPECT_EQ(serial::BlockCount(stream), 5u);
    serial::SendProgress progress;
    progress.add(stream.substr(0, 6)); // leader, "%", LF and "O1": no block yet
    EXPECT_EQ(progress.blocks(), 0u);
    progress.add(stream.substr(6, 5)); // "234\nN"
    EXPECT_EQ(progress.blocks(), 1u);
    EXPECT_EQ(progress.lastNumber(), "O1234");
    progress.add(stream.substr(11, 9)); // "1\nG00\nN20"
    EXPECT_EQ(progress.blocks(), 3u);
    EXPECT_EQ(progress.lastNumber(), "N1");
    progress.add(stream.substr(20));
    EXPECT_EQ(progress.blocks(), 5u);
    EXPECT_EQ(progress.lastNumber(), "N20");
}

} // namespace
