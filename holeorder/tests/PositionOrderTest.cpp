// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "holeorder/PositionOrder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>

namespace {

using holeorder::ShortenPositionOrder;

struct OrderRow {
    const char* name;
    const char* text;
    const char* reordered;
};

class OrderTest : public testing::TestWithParam<OrderRow> {};

TEST_P(OrderTest, PutsThePositionsInAShortOrderAndKeepsEveryLineAsWritten)
{
    const holeorder::Reordering reordering = ShortenPositionOrder(GetParam().text, {});
    ASSERT_TRUE(reordering.has_value()) << reordering.error().text;
    EXPECT_EQ(reordering->text, GetParam().reordered);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, OrderTest,
    testing::Values(
        OrderRow{"FromTheFirstLinesHoleNotTheOrigin", "X30.Y0.\r\nX0.Y0.\r\nX20.Y0.\r\nX10.Y0.\r\n",
                 "X30.Y0.\r\nX20.Y0.\r\nX10.Y0.\r\nX0.Y0.\r\n"},
        OrderRow{"CommentsAndBlankLinesGoToTheTopInTheirOrder",
                 "X0.Y0.\r\n(PLATE A)\r\nX20.Y0.\r\n\r\nX10.Y0.\r\n  \t\r\n(END\r\n",
                 "(PLATE A)\r\n\r\n  \t\r\n(END\r\nX0.Y0.\r\nX10.Y0.\r\nX20.Y0.\r\n"},
        OrderRow{"EachLineKeptAsWrittenWithItsCommentAndCase",
                 "x0 y0\r\nX 2 0 . Y0.(FAR)\r\nY0.X10.\r\n",
                 "x0 y0\r\nY0.X10.\r\nX 2 0 . Y0.(FAR)\r\n"},
        OrderRow{"LineEndsOfAnyKindBecomeCrLf", "X0.Y0.\nX20.Y0.\rX10.Y0.\r\n",
                 "X0.Y0.\r\nX10.Y0.\r\nX20.Y0.\r\n"},
        OrderRow{"NoLineEndAtTheEndStaysSo", "X0.Y0.\r\nX20.Y0.\r\nX10.Y0.",
                 "X0.Y0.\r\nX10.Y0.\r\nX20.Y0."},
        // Without a decimal point, least input increments: X20 is 0.020 mm, nearer than X1.
        OrderRow{"NumbersAsTheControlReadsThem", "X0Y0\r\nX1.Y0\r\nX20Y0\r\n",
                 "X0Y0\r\nX20Y0\r\nX1.Y0\r\n"},
        OrderRow{"AnEmptyBox", "", ""}),
    [](const testing::TestParamInfo<OrderRow>& info) { return std::string(info.param.name); });

struct RefusedRow {
    const char* name;
    const char* text;
    std::uint32_t line;
    const char* lineText;
};

class RefusedTest : public testing::TestWithParam<RefusedRow> {};

TEST_P(RefusedTest, NamesTheFirstLineThatIsNoPositionOfXAndY)
{
    const holeorder::Reordering reordering = ShortenPositionOrder(GetParam().text, {});
    ASSERT_FALSE(reordering.has_value());
    EXPECT_EQ(reordering.error().line, GetParam().line);
    EXPECT_EQ(reordering.error().text, GetParam().lineText);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RefusedTest,
    testing::Values(RefusedRow{"AnXWithoutY", "X0.Y0.\r\nX10.\r\nX5.Y5.\r\n", 2, "X10."},
                    RefusedRow{"AYWithoutX", "(A)\r\nY10.\r\n", 2, "Y10."},
                    RefusedRow{"IncrementalSteps", "G91\r\nX1.Y1.\r\n", 1, "G91"},
                    RefusedRow{"AnotherWord", "X1.Y1.\r\nX2.Y2.M08\r\n", 2, "X2.Y2.M08"},
                    RefusedRow{"ASequenceNumber", "N10X1.Y1.\r\n", 1, "N10X1.Y1."},
                    RefusedRow{"TwoXs", "X1.X2.Y1.\r\n", 1, "X1.X2.Y1."},
                    RefusedRow{"NoNumber", "X1.Y1.\r\nXY2.\r\n", 2, "XY2."},
                    RefusedRow{"NotANumber", "X1.Y1.\r\nX1.2.3Y2.\r\n", 2, "X1.2.3Y2."},
                    RefusedRow{"AProgramEnd", "X1.Y1.\r\n%\r\nX2.Y2.\r\n", 2, "%"},
                    RefusedRow{"AFullWidthDigit", "X１.Y1.\r\n", 1, "X１.Y1."}),
    [](const testing::TestParamInfo<RefusedRow>& info) { return std::string(info.param.name); });

TEST(TravelTest, MillimetresAlongThePathAndSecondsOfItsSlowestAxis)
{
    // As written: (0,0) (300,400) (30,40): 500 + 450 mm; in order: 50 + 450 mm.
    nc::MachiningTimeSettings rates;
    rates.rapidX = 6000;
    rates.rapidY = 12000;
    const holeorder::Reordering reordering =
        ShortenPositionOrder("X0.Y0.\r\nX300.Y400.\r\nX30.Y40.\r\n", rates);
    ASSERT_TRUE(reordering.has_value());
    EXPECT_EQ(reordering->positions, 3U);
    EXPECT_DOUBLE_EQ(reordering->beforeMillimetres, 950);
    EXPECT_DOUBLE_EQ(reordering->afterMillimetres, 500);
    // X at 100 mm/s, Y at 200 mm/s: 300 mm of X is 3 s; 270 of X 2.7 s; 30 of X 0.3 s.
    EXPECT_DOUBLE_EQ(reordering->beforeSeconds, 3 + 2.7);
    EXPECT_DOUBLE_EQ(reordering->afterSeconds, 0.3 + 2.7);
}

TEST(StopTest, AStoppedWorkLeavesThePositionsInTheirOrder)
{
    std::string text;
    for (int i = 0; i < 20'000; ++i) {
        // Appended piece by piece: GCC 12 warns falsely on "X" + std::to_string(...) (bug 105329).
        text += 'X';
        text += std::to_string(i % 457);
        text += ".Y";
        text += std::to_string(i / 457);
        text += ".\r\n";
    }
    const std::atomic<bool> stop = true;
    const holeorder::Reordering reordering = ShortenPositionOrder(text, {}, &stop);
    ASSERT_TRUE(reordering.has_value());
    EXPECT_EQ(reordering->text, text);
}

} // namespace
