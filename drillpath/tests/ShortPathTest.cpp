// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "drillpath/ShortPath.h"

#include "drillpath/tests/HoleSets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

namespace {

using drillpath::Point;
using drillpath::ShortPath;
using drillpath::testing::PathLength;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool VisitsEachOnce(std::vector<std::uint32_t> order, std::size_t count)
{
    std::sort(order.begin(), order.end());
    std::vector<std::uint32_t> all(count);
    std::iota(all.begin(), all.end(), 0U);
    return order == all;
}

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

// ---- Spreads that a uniform grid could not hold

struct SpreadRow {
    const char* name;
    std::function<std::vector<Point>()> points;
    std::uint32_t first; // the hole nearest the origin
};

class SpreadTest : public testing::TestWithParam<SpreadRow> {};

TEST_P(SpreadTest, VisitsEveryHoleOnceFromTheNearestTheSameWayEachTime)
{
    const std::vector<Point> points = GetParam().points();
    const std::vector<std::uint32_t> order = ShortPath(points, {0, 0});
    ASSERT_TRUE(VisitsEachOnce(order, points.size()));
    EXPECT_EQ(order.front(), GetParam().first);
    EXPECT_EQ(ShortPath(points, {0, 0}), order);
}

// A line of holes at 1 mm with two more at +-x: a span of 2x.
std::vector<Point> LineBetween(double x)
{
    std::vector<Point> points{{x, 0}, {-x, 0}};
    for (int i = 1; i <= 50; ++i)
        points.push_back({static_cast<double>(i), 0});
    return points;
}

INSTANTIATE_TEST_SUITE_P(
    Spreads, SpreadTest,
    testing::Values(
        SpreadRow{"SpanBeyondADoublesRange", [] { return LineBetween(1.5e308); }, 2},
        SpreadRow{"InfiniteEnds", [] { return LineBetween(kInfinity); }, 2},
        SpreadRow{"NotANumberCountsAsZero",
                  [] {
                      std::vector<Point> points = LineBetween(100);
                      points.push_back({std::nan(""), std::nan("")});
                      return points;
                  },
                  52},
        SpreadRow{"AllOnOnePlace", [] { return std::vector<Point>(5000, Point{7, 7}); }, 0},
        SpreadRow{"DenseSquareAndTwoAHundredMetresAway",
                  [] { return drillpath::testing::DenseWithTwoFar(200, 0.5, 100'000); }, 0},
        SpreadRow{"OneLineAlongY",
                  [] {
                      std::vector<Point> points;
                      for (int i = 3000; i > 0; --i)
                          points.push_back({0, i * 0.1});
                      return points;
                  },
                  2999}),
    [](const testing::TestParamInfo<SpreadRow>& info) { return std::string(info.param.name); });

TEST(ShortPathTest, TheDenseSquareWithTwoFarHolesIsOneSnakeAndTwoTrips)
{
    // 200 x 200 holes at 0.5 mm: at best 39,999 steps of 0.5 mm, then out to one far hole and
    // across to the other.
    const std::vector<Point> points = drillpath::testing::DenseWithTwoFar(200, 0.5, 100'000);
    const double best = 39'999 * 0.5 + 100'000 + 100'000 * std::sqrt(2.0);
    EXPECT_LE(PathLength(points, ShortPath(points, {0, 0})), best * 1.08);
}

// ---- The bound on the work and the operator's stop

TEST(ShortPathTest, ASmallerBoundStillVisitsEveryHoleOnceAndIsNoShorterThanTheFullOne)
{
    const std::vector<Point> points = drillpath::testing::Uniform(2000, 5);
    const double full = PathLength(points, ShortPath(points, {0, 0}));
    for (const std::uint64_t steps : {0, 1000, 100'000, 1'000'000}) {
        SCOPED_TRACE(steps);
        const std::vector<std::uint32_t> order = ShortPath(points, {0, 0}, nullptr, steps);
        ASSERT_TRUE(VisitsEachOnce(order, points.size()));
        EXPECT_EQ(order, ShortPath(points, {0, 0}, nullptr, steps));
        EXPECT_GE(PathLength(points, order), full - 1e-6);
    }
}

TEST(ShortPathTest, AStopGivesNoOrder)
{
    const std::atomic<bool> stop = true;
    EXPECT_TRUE(ShortPath(drillpath::testing::Uniform(2000, 5), {0, 0}, &stop).empty());
}

} // namespace
