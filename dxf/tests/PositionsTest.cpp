// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "dxf/Positions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using dxf::Order;
using dxf::OriginKind;

// A candidate with its kind.
struct Hole {
    double x, y, diameter;
    std::uint32_t layer;
    bool point;
};

Hole Circle(double x, double y, double diameter, std::uint32_t layer = 0)
{
    return {x, y, diameter, layer, false};
}

Hole Point(double x, double y, std::uint32_t layer = 0)
{
    return {x, y, 0, layer, true};
}

// A drawing of the holes, each of a kind of its own.
dxf::Drawing DrawingOf(const std::vector<Hole>& holes, std::vector<dxf::Layer> layers = {})
{
    dxf::Drawing drawing;
    for (const Hole& h : holes) {
        drawing.candidates.push_back({h.x, h.y, static_cast<std::uint32_t>(drawing.kinds.size())});
        drawing.kinds.push_back({h.diameter, h.layer, h.point});
    }
    drawing.layers = std::move(layers);
    return drawing;
}

// The lines of the box text, without their line ends.
std::vector<std::string> Lines(const dxf::PositionList& list)
{
    std::vector<std::string> lines;
    for (const dxf::Position& p : list.positions)
        lines.push_back(dxf::PositionLine(p));
    return lines;
}

std::vector<std::string> Choose(const std::vector<Hole>& candidates, dxf::Request request = {},
                                const std::vector<dxf::Layer>& layers = {{"0", true}})
{
    const dxf::Grouping grouping =
        dxf::GroupByDiameter(DrawingOf(candidates), request.millimetresPerUnit);
    return Lines(dxf::ChoosePositions(DrawingOf(candidates), grouping,
                                      dxf::FirstChoice(grouping, layers), request));
}

// ---- The lines

TEST(PositionTextTest, EachLineEndsInCrLfAndNoPositionIsTheEmptyText)
{
    dxf::PositionList list;
    EXPECT_EQ(dxf::PositionText(list), "");
    // The third field is the index of the candidate the position came from; it does not show up in
    // the text.
    list.positions = {{50, -30, 0}, {12.5, 0, 1}};
    EXPECT_EQ(dxf::PositionText(list), "X50.Y-30.\r\nX12.5Y0.\r\n");
}

// ---- Groups and choice

TEST(GroupByDiameterTest, GroupsByTheThousandthOfAMillimetreWithThePointsLast)
{
    const std::vector<Hole> candidates{Circle(0, 0, 10.0004), Point(1, 1),
                                       Circle(2, 0, 6.6),     Circle(3, 0, 10),
                                       Circle(4, 0, 10.0006), Point(5, 5)};
    const dxf::Grouping grouping = dxf::GroupByDiameter(DrawingOf(candidates), 1);
    ASSERT_EQ(grouping.groups.size(), 4U);
    EXPECT_EQ(grouping.groups[0].micrometres, 6600);
    EXPECT_EQ(grouping.groups[0].count, 1U);
    EXPECT_EQ(grouping.groups[1].micrometres, 10000);
    EXPECT_EQ(grouping.groups[1].count, 2U);
    EXPECT_EQ(grouping.groups[2].micrometres, 10001);
    EXPECT_TRUE(grouping.groups[3].points);
    EXPECT_EQ(grouping.groups[3].count, 2U);
    EXPECT_EQ(grouping.groupOf, (std::vector<std::uint32_t>{1, 3, 0, 1, 2, 3}));
}

TEST(GroupByDiameterTest, DiametersAreInMillimetres)
{
    const std::vector<Hole> candidates{Circle(0, 0, 0.25), Circle(1, 0, 0.5)};
    const dxf::Grouping grouping = dxf::GroupByDiameter(DrawingOf(candidates), 25.4);
    ASSERT_EQ(grouping.groups.size(), 2U);
    EXPECT_EQ(grouping.groups[0].micrometres, 6350);
    EXPECT_EQ(grouping.groups[1].micrometres, 12700);
}

TEST(ChoiceTest, AtFirstEveryCircleOfAVisibleLayerAndNoPoint)
{
    const std::vector<Hole> candidates{Circle(10, 0, 5, 0), Circle(20, 0, 8, 1), Point(30, 0, 0),
                                       Circle(40, 0, 5, 2)};
    const std::vector<dxf::Layer> layers{{"HOLES", true}, {"HIDDEN", false}, {"OTHER", true}};
    EXPECT_EQ(Choose(candidates, {}, layers), (std::vector<std::string>{"X10.Y0.", "X40.Y0."}));
    EXPECT_EQ(dxf::CountPerLayer(DrawingOf(candidates, layers)),
              (std::vector<std::size_t>{2, 1, 1}));
}

TEST(ChoiceTest, EachChoiceOfGroupAndLayerLeavesOutItsCandidates)
{
    const std::vector<Hole> candidates{Circle(10, 0, 5, 0), Circle(20, 0, 8, 1), Point(30, 0, 0),
                                       Circle(40, 0, 5, 1)};
    const std::vector<dxf::Layer> layers{{"A", true}, {"B", true}};
    const dxf::Grouping grouping = dxf::GroupByDiameter(DrawingOf(candidates), 1);
    dxf::Choice choice = dxf::FirstChoice(grouping, layers);
    const auto lines = [&] {
        return Lines(dxf::ChoosePositions(DrawingOf(candidates), grouping, choice, {}));
    };
    EXPECT_EQ(lines().size(), 3U);
    choice.groups[2] = true; // the points
    EXPECT_EQ(lines(), (std::vector<std::string>{"X10.Y0.", "X20.Y0.", "X30.Y0.", "X40.Y0."}));
    choice.groups[0] = false; // 5 mm
    EXPECT_EQ(lines(), (std::vector<std::string>{"X20.Y0.", "X30.Y0."}));
    choice.layers[0] = false;
    EXPECT_EQ(lines(), (std::vector<std::string>{"X20.Y0."}));
    choice.layers[1] = false;
    EXPECT_TRUE(lines().empty());
}

TEST(ChoiceTest, APositionSharedByChosenCirclesIsWrittenOnce)
{
    // A counterbore (two diameters on one centre), a circle drawn twice, and two centres that
    // differ by less than the last decimal written.
    const std::vector<Hole> candidates{
        Circle(10, 10, 6.6),   Circle(10, 10, 11),    Circle(20, 0, 5),   Circle(20, 0, 5),
        Circle(30.0001, 0, 5), Circle(30.0002, 0, 5), Circle(10, 10, 6.6)};
    const dxf::Grouping grouping = dxf::GroupByDiameter(DrawingOf(candidates), 1);
    const dxf::PositionList list =
        dxf::ChoosePositions(DrawingOf(candidates), grouping, dxf::FirstChoice(grouping, {}), {});
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"X10.Y10.", "X20.Y0.", "X30.Y0."}));
    ASSERT_EQ(list.positions.size(), 3U);
    EXPECT_EQ(list.positions[1].candidate, 2U); // the first one drawn
}

TEST(ChoiceTest, ATieIsGroupedAndWrittenAsTyped)
{
    // 0.0125 is stored a little below the tie, 12.5 thousandths exactly once multiplied; the
    // line, the duplicates and the diameter group all take it as typed, as 0.013.
    const std::vector<Hole> candidates{Circle(0.0125, 0, 0.0125), Circle(0.013, 0, 0.013)};
    const dxf::Grouping grouping = dxf::GroupByDiameter(DrawingOf(candidates), 1);
    ASSERT_EQ(grouping.groups.size(), 1U);
    EXPECT_EQ(grouping.groups[0].micrometres, 13);
    EXPECT_EQ(Lines(dxf::ChoosePositions(DrawingOf(candidates), grouping,
                                         dxf::FirstChoice(grouping, {}), {})),
              (std::vector<std::string>{"X0.013Y0."}));
}

// ---- Units and origin

struct OriginRow {
    const char* name;
    double millimetresPerUnit;
    // The kind, then an index into the candidates that matters for a hole as origin; the other
    // rows leave it at 0.
    dxf::Origin origin;
    std::vector<std::string> lines;
};

class OriginTest : public testing::TestWithParam<OriginRow> {};

TEST_P(OriginTest, PositionsAreMillimetresFromTheOrigin)
{
    // The hidden point is no position, yet it can be the origin.
    const std::vector<Hole> candidates{Circle(2, 3, 0.25), Circle(-1, 5, 0.25), Circle(4, 1.5, 0.5),
                                       Point(1, 1)};
    dxf::Request request;
    request.millimetresPerUnit = GetParam().millimetresPerUnit;
    request.origin = GetParam().origin;
    EXPECT_EQ(Choose(candidates, request), GetParam().lines);
}

// The lower left corner takes its smallest x and y separately, here -1 and 1.5 from two different
// circles, so it need not lie on a hole: the circle at 2, 3 becomes X3.Y1.5. The point at 1, 1 is
// not chosen and does not pull the corner down to y 1. With hole 2 as origin, at 4, 1.5, the same
// circle becomes X-2.Y1.5.
INSTANTIATE_TEST_SUITE_P(
    Origins, OriginTest,
    testing::Values(
        OriginRow{"DrawingOriginInMillimetres",
                  1,
                  {OriginKind::Drawing, 0},
                  {"X2.Y3.", "X-1.Y5.", "X4.Y1.5"}},
        OriginRow{"DrawingOriginInInches",
                  25.4,
                  {OriginKind::Drawing, 0},
                  {"X50.8Y76.2", "X-25.4Y127.", "X101.6Y38.1"}},
        OriginRow{"DrawingOriginInCentimetres",
                  10,
                  {OriginKind::Drawing, 0},
                  {"X20.Y30.", "X-10.Y50.", "X40.Y15."}},
        OriginRow{"DrawingOriginInMetres",
                  1000,
                  {OriginKind::Drawing, 0},
                  {"X2000.Y3000.", "X-1000.Y5000.", "X4000.Y1500."}},
        OriginRow{"LowerLeftOfTheChosen",
                  1,
                  {OriginKind::LowerLeft, 0},
                  {"X3.Y1.5", "X0.Y3.5", "X5.Y0."}},
        OriginRow{"LowerLeftInInches",
                  25.4,
                  {OriginKind::LowerLeft, 0},
                  {"X76.2Y38.1", "X0.Y88.9", "X127.Y0."}},
        OriginRow{"AChosenHole", 1, {OriginKind::Hole, 2}, {"X-2.Y1.5", "X-5.Y3.5", "X0.Y0."}},
        OriginRow{"AHoleNotChosen", 1, {OriginKind::Hole, 3}, {"X1.Y2.", "X-2.Y4.", "X3.Y0.5"}}),
    [](const testing::TestParamInfo<OriginRow>& info) { return std::string(info.param.name); });

// ---- Order

TEST(OrderTest, RowsRunUpwardsAndChangeDirectionFromRowToRow)
{
    const std::vector<Hole> candidates{Circle(30, 10, 5), Circle(10, 0, 5),  Circle(20, 20, 5),
                                       Circle(30, 0, 5),  Circle(10, 10, 5), Circle(20, 0, 5),
                                       Circle(10, 20, 5), Circle(20, 10, 5), Circle(30, 20, 5)};
    dxf::Request request;
    request.order = Order::Rows;
    EXPECT_EQ(Choose(candidates, request),
              (std::vector<std::string>{"X10.Y0.", "X20.Y0.", "X30.Y0.", "X30.Y10.", "X20.Y10.",
                                        "X10.Y10.", "X10.Y20.", "X20.Y20.", "X30.Y20."}));
}

// A row drawn rotated leaves its Y a hair either side of a rounding: one row all the same, each
// hole written with the row's Y; rows a pitch apart stay apart.
struct RowsRow {
    const char* name;
    std::vector<Hole> candidates;
    std::vector<std::string> lines;
};

void PrintTo(const RowsRow& row, std::ostream* out)
{
    *out << row.name;
}

class RowsWithin : public testing::TestWithParam<RowsRow> {};

TEST_P(RowsWithin, TheTolerance)
{
    dxf::Request request;
    request.order = Order::Rows;
    EXPECT_EQ(Choose(GetParam().candidates, request), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RowsWithin,
    testing::Values(
        RowsRow{"AHairEitherSideOfARounding",
                {Circle(30, 20.0005 + 1e-12, 5), Circle(10, 20.0005 - 1e-12, 5),
                 Circle(20, 20.0005 + 1e-12, 5), Circle(20, 10.0005 - 1e-12, 5),
                 Circle(10, 10.0005 + 1e-12, 5)},
                {"X10.Y10.001", "X20.Y10.001", "X30.Y20.001", "X20.Y20.001", "X10.Y20.001"}},
        RowsRow{"WithinAHundredthOfTheLowest",
                {Circle(10, 5, 5), Circle(20, 5.009, 5), Circle(30, 5.004, 5), Circle(5, 5.02, 5)},
                {"X10.Y5.004", "X20.Y5.004", "X30.Y5.004", "X5.Y5.02"}},
        RowsRow{"TwoHolesMetOnTheRowsYOnce",
                {Circle(10, 1, 5), Circle(10, 1.001, 5), Circle(20, 1.002, 5)},
                {"X10.Y1.001", "X20.Y1.001"}},
        RowsRow{"RowsAPitchApart",
                {Circle(0, 0, 5), Circle(0, 0.02, 5), Circle(5, 0, 5)},
                {"X0.Y0.", "X5.Y0.", "X0.Y0.02"}}),
    [](const testing::TestParamInfo<RowsRow>& info) { return std::string(info.param.name); });

// Measures from the first position to the last, leaving out the way from the origin. It sees
// coordinates rounded to three decimals, as they were written; fewer than two lines give 0.
double PathLength(const std::vector<std::string>& lines)
{
    std::vector<std::pair<double, double>> points;
    for (const std::string& line : lines) {
        // Splits at the Y: in "X50.8Y76.2" it is at index 5, so the 4 characters after the X are
        // 50.8 and the rest is 76.2.
        const std::size_t y = line.find('Y');
        points.emplace_back(std::stod(line.substr(1, y - 1)), std::stod(line.substr(y + 1)));
    }
    double length = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        length += std::hypot(points[i].first - points[i - 1].first,
                             points[i].second - points[i - 1].second);
    return length;
}

// The positions of a small deterministic generator, the same on every system.
std::vector<Hole> Scattered(std::size_t count, std::uint32_t seed)
{
    std::vector<Hole> candidates;
    std::uint32_t state = seed;
    const auto next = [&state] {
        state = state * 1664525U + 1013904223U;
        return static_cast<double>(state >> 8) / (1 << 24);
    };
    for (std::size_t i = 0; i < count; ++i) {
        const double x = next() * 1000;
        candidates.push_back(Circle(x, next() * 1000, 5));
    }
    return candidates;
}

// Plain nearest neighbour from the drawing's origin, looked at from every point.
double NearestNeighbourLength(const std::vector<Hole>& candidates)
{
    std::vector<bool> taken(candidates.size(), false);
    double x = 0, y = 0, length = 0;
    for (std::size_t step = 0; step < candidates.size(); ++step) {
        std::size_t best = 0;
        double bestDistance = INFINITY;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const double d = std::hypot(candidates[i].x - x, candidates[i].y - y);
            if (!taken[i] && d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        taken[best] = true;
        if (step > 0)
            length += bestDistance;
        x = candidates[best].x;
        y = candidates[best].y;
    }
    return length;
}

TEST(OrderTest, TheShortPathOnALineRunsFromTheNearestEndToTheOther)
{
    const std::vector<Hole> candidates{Circle(50, 5, 5), Circle(10, 5, 5), Circle(40, 5, 5),
                                       Circle(20, 5, 5), Circle(30, 5, 5)};
    dxf::Request request;
    request.order = Order::ShortPath;
    EXPECT_EQ(Choose(candidates, request),
              (std::vector<std::string>{"X10.Y5.", "X20.Y5.", "X30.Y5.", "X40.Y5.", "X50.Y5."}));
}

TEST(OrderTest, TheShortPathOnAGridIsASnake)
{
    // Drawn column by column backwards, from the corner at the origin: the shortest path through
    // a 6 x 5 grid of 10 mm is 29 steps of 10 mm.
    std::vector<Hole> candidates;
    for (int x = 5; x >= 0; --x) {
        for (int y = 0; y < 5; ++y)
            candidates.push_back(Circle(x * 10.0, y * 10.0, 5));
    }
    dxf::Request request;
    request.order = Order::ShortPath;
    const std::vector<std::string> lines = Choose(candidates, request);
    ASSERT_EQ(lines.size(), 30U);
    EXPECT_NEAR(PathLength(lines), 290, 1e-9);
}

struct ScatterRow {
    const char* name;
    std::size_t count;
    std::uint32_t seed;
    // 0.95 demands a path at least 5 % shorter than the baseline. 1.001 lets the path equal it,
    // with room for the difference between the rounded coordinates of the lines and the unrounded
    // ones of the baseline.
    double atMost; // of the nearest-neighbour path's length
};

class ShortPathTest : public testing::TestWithParam<ScatterRow> {};

TEST_P(ShortPathTest, VisitsEveryHoleOnceAndBeatsNearestNeighbourAlone)
{
    const std::vector<Hole> candidates = Scattered(GetParam().count, GetParam().seed);
    dxf::Request request;
    request.order = Order::ShortPath;
    const std::vector<std::string> lines = Choose(candidates, request);
    std::vector<std::string> sorted = lines;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> drawn = Choose(candidates);
    std::sort(drawn.begin(), drawn.end());
    ASSERT_EQ(sorted, drawn);
    const double length = PathLength(lines);
    EXPECT_LE(length, NearestNeighbourLength(candidates) * GetParam().atMost);
    // The same path on every run.
    EXPECT_EQ(Choose(candidates, request), lines);
}

INSTANTIATE_TEST_SUITE_P(Scatters, ShortPathTest,
                         testing::Values(ScatterRow{"Few", 12, 1, 1.001},
                                         ScatterRow{"Hundreds", 300, 7, 0.95},
                                         ScatterRow{"Thousands", 3000, 42, 0.95}),
                         [](const testing::TestParamInfo<ScatterRow>& info) {
                             return std::string(info.param.name);
                         });

TEST(OrderTest, TheShortPathOfOneOrTwoHolesStartsNearestTheOrigin)
{
    dxf::Request request;
    request.order = Order::ShortPath;
    EXPECT_EQ(Choose({Circle(5, 5, 1)}, request), (std::vector<std::string>{"X5.Y5."}));
    // The nearer hole is drawn second, so the two must change places.
    EXPECT_EQ(Choose({Circle(50, 5, 1), Circle(5, 5, 1)}, request),
              (std::vector<std::string>{"X5.Y5.", "X50.Y5."}));
}

TEST(OrderTest, AnEmptyChoiceGivesNoPositionInEveryOrder)
{
    const std::vector<Hole> candidates{Point(1, 1)};
    for (const Order order : {Order::AsDrawn, Order::Rows, Order::ShortPath}) {
        dxf::Request request;
        request.order = order;
        request.origin.kind = OriginKind::LowerLeft;
        EXPECT_TRUE(Choose(candidates, request).empty());
    }
}

} // namespace
