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
    testing::Values(SpreadRow{"SpanBeyondADoublesRange", [] { return LineBetween(1.5e308); }, 2},
                    SpreadRow{"InfiniteEnds", [] { return LineBetween(kInfinity); }, 2},
                    SpreadRow{"NotANumberCountsAsZero",
                              [] {
                                  std::vector<Point> points = LineBetween(100);
                                  points.push_back({std::nan(""), std::nan("")});
                                  return points;
                              },
                              52},
                    SpreadRow{"AllOnOnePlace",
                              [] {
                                  return std::vector<Point>(5000, Point{7, 7});
                              },
                              0},
                    SpreadRow{"DenseSquareAndTwoAHundredMetresAway",
                              [] { return drillpath::testing::DenseWithTwoFar(200, 0.5, 100'000); },
                              0},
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

// ---- Quality against a strong local search

// 2-opt and or-opt (segments of one to three holes, either way round) on an open path whose first
// hole stays, each move looked for among all holes nearer than the edge it would replace, until
// no move shortens the path: a full local optimum, with no bound on the work.
class StrongLocalSearch {
public:
    explicit StrongLocalSearch(const std::vector<Point>& points) : m_points(points)
    {
        const std::size_t n = points.size();
        m_sorted.resize(n);
        for (std::uint32_t a = 0; a < n; ++a) {
            for (std::uint32_t c = 0; c < n; ++c) {
                if (c != a)
                    m_sorted[a].push_back(c);
            }
            std::sort(m_sorted[a].begin(), m_sorted[a].end(),
                      [&](std::uint32_t x, std::uint32_t y) { return d(a, x) < d(a, y); });
        }
    }

    std::vector<std::uint32_t> run(std::vector<std::uint32_t> path) const
    {
        m_path = std::move(path);
        placed();
        for (bool shorter = true; shorter;)
            shorter = twoOptSweep() | orOptSweep();
        return m_path;
    }

private:
    double d(std::uint32_t a, std::uint32_t b) const
    {
        return std::hypot(m_points[a].x - m_points[b].x, m_points[a].y - m_points[b].y);
    }
    // The edge from place i to i + 1; the path's end is an edge of no length.
    double edge(std::size_t i) const
    {
        return i + 1 < m_path.size() ? d(m_path[i], m_path[i + 1]) : 0;
    }
    double join(std::size_t i, std::uint32_t hole) const
    {
        return i < m_path.size() ? d(m_path[i], hole) : 0;
    }
    // m_at after a change of m_path.
    void placed() const
    {
        m_at.resize(m_path.size());
        for (std::size_t i = 0; i < m_path.size(); ++i)
            m_at[m_path[i]] = i;
    }

    // Reverses places i..j (1 <= i < j) where that shortens the path.
    bool twoOptSweep() const
    {
        bool shorter = false;
        for (std::size_t i = 0; i + 1 < m_path.size(); ++i) {
            const std::uint32_t a = m_path[i];
            const double ab = edge(i);
            for (const std::uint32_t c : m_sorted[a]) {
                if (d(a, c) >= ab)
                    break;
                const std::size_t j = m_at[c];
                if (j <= i + 1)
                    continue;
                // Edges (a, b) and (c, e) become (a, c) and (b, e).
                const double gain = ab + edge(j) - d(a, c) - join(j + 1, m_path[i + 1]);
                if (gain > 1e-9) {
                    std::reverse(m_path.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                 m_path.begin() + static_cast<std::ptrdiff_t>(j + 1));
                    placed();
                    shorter = true;
                    break;
                }
            }
        }
        return shorter;
    }

    // Moves places i..i+length-1 to between a hole near one of its ends and that hole's
    // neighbour, either way round.
    bool orOptSweep() const
    {
        bool shorter = false;
        for (std::size_t length = 1; length <= 3; ++length) {
            for (std::size_t i = 1; i + length <= m_path.size(); ++i) {
                const std::size_t last = i + length - 1;
                const double removed = edge(i - 1) + edge(last) - join(last + 1, m_path[i - 1]);
                if (tryInsert(i, last, removed))
                    shorter = true;
            }
        }
        return shorter;
    }

    bool tryInsert(std::size_t i, std::size_t last, double removed) const
    {
        const std::size_t n = m_path.size();
        // The places before and after place j once the segment is out; n for none.
        const auto after = [&](std::size_t j) { return j + 1 == i ? last + 1 : j + 1; };
        const auto before = [&](std::size_t j) {
            return j == 0 ? n : j - 1 == last ? i - 1 : j - 1;
        };
        for (const bool forward : {true, false}) {
            const std::uint32_t near = m_path[forward ? i : last];
            const std::uint32_t far = m_path[forward ? last : i];
            for (const std::uint32_t c : m_sorted[near]) {
                if (d(near, c) >= removed)
                    break;
                const std::size_t j = m_at[c];
                if (j >= i && j <= last)
                    continue;
                // Between c and the place after it, or between the place before it and c, near
                // beside c either way.
                const std::size_t next = after(j);
                const std::size_t previous = before(j);
                if (j != i - 1 && removed - (d(c, near) + join(next, far) - join(next, c)) > 1e-9)
                    return move(i, last, j, forward);
                if (previous != n && !(previous == i - 1 && j == last + 1) &&
                    removed - (d(m_path[previous], far) + d(near, c) - d(m_path[previous], c)) >
                        1e-9)
                    return move(i, last, previous, !forward);
            }
        }
        return false;
    }

    // The segment moved to after place k, its first place first where firstFirst.
    bool move(std::size_t i, std::size_t last, std::size_t k, bool firstFirst) const
    {
        std::vector<std::uint32_t> segment(m_path.begin() + static_cast<std::ptrdiff_t>(i),
                                           m_path.begin() + static_cast<std::ptrdiff_t>(last + 1));
        if (!firstFirst)
            std::reverse(segment.begin(), segment.end());
        const std::uint32_t anchor = m_path[k];
        m_path.erase(m_path.begin() + static_cast<std::ptrdiff_t>(i),
                     m_path.begin() + static_cast<std::ptrdiff_t>(last + 1));
        const auto place = std::find(m_path.begin(), m_path.end(), anchor) + 1;
        m_path.insert(place, segment.begin(), segment.end());
        placed();
        return true;
    }

    const std::vector<Point>& m_points;
    std::vector<std::vector<std::uint32_t>> m_sorted; // per hole, the others nearest first
    mutable std::vector<std::uint32_t> m_path;
    mutable std::vector<std::size_t> m_at; // per hole, its place in m_path
};

// The shortest of the strong local search's paths from `starts` random orders, the first hole
// kept first.
double BestOfRandomStarts(const std::vector<Point>& points, std::uint32_t first, int starts)
{
    const StrongLocalSearch search(points);
    drillpath::testing::Draw draw(99);
    double best = kInfinity;
    for (int s = 0; s < starts; ++s) {
        std::vector<std::uint32_t> path(points.size());
        std::iota(path.begin(), path.end(), 0U);
        std::swap(path[0], path[first]);
        for (std::size_t i = path.size() - 1; i > 1; --i) {
            const auto j = 1 + static_cast<std::size_t>(draw.next() * static_cast<double>(i));
            std::swap(path[i], path[j]);
        }
        best = std::min(best, PathLength(points, search.run(std::move(path))));
    }
    return best;
}

struct QualityRow {
    const char* name;
    std::function<std::vector<Point>()> points;
};

class QualityTest : public testing::TestWithParam<QualityRow> {};

TEST_P(QualityTest, WithinEightPercentOfTheBestOfTwentyStrongLocalSearches)
{
    const std::vector<Point> points = GetParam().points();
    const std::vector<std::uint32_t> order = ShortPath(points, points.front());
    ASSERT_TRUE(VisitsEachOnce(order, points.size()));
    ASSERT_EQ(order.front(), 0U);
    const double ours = PathLength(points, order);
    const double best = BestOfRandomStarts(points, 0, 20);
    RecordProperty("ours_mm", std::to_string(ours));
    RecordProperty("best_mm", std::to_string(best));
    EXPECT_LE(ours, best * 1.08) << "ours " << ours << " mm, best " << best << " mm";
}

INSTANTIATE_TEST_SUITE_P(
    TwoThousandHoles, QualityTest,
    testing::Values(QualityRow{"Uniform", [] { return drillpath::testing::Uniform(2000, 11); }},
                    QualityRow{"Clustered", [] { return drillpath::testing::Clustered(2000, 12); }},
                    QualityRow{"PlateWithAFewMissing",
                               [] { return drillpath::testing::Plate(46, 46, 10, 13); }}),
    [](const testing::TestParamInfo<QualityRow>& info) { return std::string(info.param.name); });

} // namespace
