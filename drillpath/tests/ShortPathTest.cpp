// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "drillpath/ShortPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace {

using drillpath::Point;
using drillpath::ShortPath;

struct StartRow {
    const char* name;
    std::vector<Point> points;
    Point from;
    std::vector<std::uint32_t> order;
};

class StartTest : public testing::TestWithParam<StartRow> {};

TEST_P(StartTest, StartsAtTheHoleNearestTheGivenPoint)
{
    EXPECT_EQ(ShortPath(GetParam().points, GetParam().from), GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, StartTest,
    testing::Values(StartRow{"None", {}, {0, 0}, {}}, StartRow{"One", {{5, 5}}, {100, 0}, {0}},
                    StartRow{"TwoTheSecondNearer", {{50, 5}, {5, 5}}, {0, 0}, {1, 0}},
                    StartRow{"TwoEquallyNearTheFirstWins", {{-5, 0}, {5, 0}}, {0, 0}, {0, 1}},
                    StartRow{"LineFromTheNearEnd",
                             {{50, 5}, {10, 5}, {40, 5}, {20, 5}, {30, 5}},
                             {0, 0},
                             {1, 3, 4, 2, 0}},
                    StartRow{"LineFromTheFarEnd",
                             {{50, 5}, {10, 5}, {40, 5}, {20, 5}, {30, 5}},
                             {60, 5},
                             {0, 2, 4, 3, 1}},
                    StartRow{"TheSamePlaceTwiceTheFirstWins",
                             {{10, 0}, {-5, 0}, {10, 0}, {20, 0}},
                             {10, 0},
                             {0, 2, 3, 1}}),
    [](const testing::TestParamInfo<StartRow>& info) { return std::string(info.param.name); });

} // namespace
