// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "serial/Reception.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;
using serial::ReceiveEnd;
using serial::Reception;

struct ReceptionCase {
    const char* name;
    ReceiveEnd end;
    std::string arrived;
    bool silenceAfter;
    bool complete;
    std::string text;
};

class ReceptionTable : public testing::TestWithParam<ReceptionCase> {};

TEST_P(ReceptionTable, ReadsTheRecord)
{
    const ReceptionCase& row = GetParam();
    Reception reception(row.end);
    reception.add(row.arrived);
    if (row.silenceAfter)
        reception.silence();
    EXPECT_EQ(reception.complete(), row.complete);
    EXPECT_EQ(reception.text(), row.text);
}

// Byte at a time too: a record arrives in pieces of any size.
TEST_P(ReceptionTable, ReadsTheRecordByteAtATime)
{
    const ReceptionCase& row = GetParam();
    Reception reception(row.end);
    for (const char c : row.arrived)
        reception.add(std::string_view(&c, 1));
    if (row.silenceAfter)
        reception.silence();
    EXPECT_EQ(reception.complete(), row.complete);
    EXPECT_EQ(reception.text(), row.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReceptionTable,
    testing::Values(ReceptionCase{"PlainRecord", ReceiveEnd::Percent, "%\nO1\nM30\n%", false, true,
                                  "%\nO1\nM30\n%"},
                    ReceptionCase{"LeaderBeforeFirstPercent", ReceiveEnd::Percent,
                                  "\0\0\0 LEADER\n\x12%\nO1\n%"s, false, true, "%\nO1\n%"},
                    ReceptionCase{"LfCrCrBlockEnds", ReceiveEnd::Percent,
                                  "%\n\r\rO1\n\r\rG00\n\r\r%", false, true, "%\nO1\nG00\n%"},
                    ReceptionCase{"CrLfBlockEnds", ReceiveEnd::Percent, "%\r\nO1\r\n%", false, true,
                                  "%\nO1\n%"},
                    ReceptionCase{"DcCodesNulAndDelDropped", ReceiveEnd::Percent,
                                  "\x12%\nO1\x7F\n\0G\x14"
                                  "00\n%\x14"s,
                                  false, true, "%\nO1\nG00\n%"},
                    ReceptionCase{"BytesAfterTheEndIgnored", ReceiveEnd::Percent, "%\nO1\n%\nO2\n%",
                                  false, true, "%\nO1\n%"},
                    ReceptionCase{"MissingSecondPercent", ReceiveEnd::Percent, "%\nO1\nM30\n",
                                  false, false, "%\nO1\nM30\n"},
                    ReceptionCase{"SilenceIsNoEndWhenPercentEnds", ReceiveEnd::Percent, "%\nO1\n",
                                  true, false, "%\nO1\n"},
                    ReceptionCase{"Dc4Ends", ReceiveEnd::Dc4, "\x12%\nO1\n%\nO2\n%\n\x14X", false,
                                  true, "%\nO1\n%\nO2\n%\n"},
                    ReceptionCase{"PercentIsNoEndWhenDc4Ends", ReceiveEnd::Dc4, "%\nO1\n%\n", false,
                                  false, "%\nO1\n%\n"},
                    ReceptionCase{"SilenceEnds", ReceiveEnd::Idle, "%\nO1\n%\n", true, true,
                                  "%\nO1\n%\n"},
                    ReceptionCase{"NoEndBeforeSilence", ReceiveEnd::Idle, "%\nO1\n%\n", false,
                                  false, "%\nO1\n%\n"},
                    ReceptionCase{"SilenceBeforeFirstPercentIsNoRecord", ReceiveEnd::Idle, "\0\0"s,
                                  true, false, ""}),
    [](const testing::TestParamInfo<ReceptionCase>& info) { return std::string(info.param.name); });

TEST(Reception, KnowsWhetherAnythingCame)
{
    Reception reception(ReceiveEnd::Percent);
    EXPECT_FALSE(reception.anyByte());
    reception.add("\0\0"s);
    EXPECT_TRUE(reception.anyByte());
    EXPECT_FALSE(reception.begun());
    reception.add("%");
    EXPECT_TRUE(reception.begun());
}

struct NumberCase {
    const char* name;
    std::string text;
    std::string number;
};

class ProgramNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(ProgramNumber, FromTheFirstBlockBeginningWithO)
{
    Reception reception(ReceiveEnd::Percent);
    reception.add(GetParam().text);
    EXPECT_EQ(reception.programNumber(), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramNumber,
    testing::Values(NumberCase{"FirstBlock", "%\nO1234(PLATE)\nM30\n%", "O1234"},
                    NumberCase{"AfterAComment", "%\n(HOLES)\nO0012\n%", "O0012"},
                    NumberCase{"OWithoutDigits", "%\nOX\n%", ""},
                    NumberCase{"None", "%\nG00\n%", ""}),
    [](const testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

} // namespace
