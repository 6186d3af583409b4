// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "nc/HolePatterns.h"

#include "nc/Millimetres.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

Lines LinesOf(const std::vector<nc::PatternHole>& holes)
{
    Lines lines;
    for (const nc::PatternHole& hole : holes)
        lines.push_back(nc::PositionLine(hole.x, hole.y));
    return lines;
}

struct PatternRow {
    const char* tag;
    std::function<std::vector<nc::PatternHole>()> holes;
    Lines lines;
};

void PrintTo(const PatternRow& row, std::ostream* os)
{
    *os << row.tag;
}

class HolePatternTest : public testing::TestWithParam<PatternRow> {};

TEST_P(HolePatternTest, WritesTheLinesInDrillingOrder)
{
    EXPECT_EQ(LinesOf(GetParam().holes()), GetParam().lines);
}

const PatternRow kPatternRows[] = {
    {"CircleOfSixFromZero",
     [] { return nc::BoltCircleHoles({.radius = 50, .count = 6}); },
     {"X50.Y0.", "X25.Y43.301", "X-25.Y43.301", "X-50.Y0.", "X-25.Y-43.301", "X25.Y-43.301"}},
    {"CircleOfEightFromTwentyTwoAndAHalf",
     [] { return nc::BoltCircleHoles({.radius = 50, .count = 8, .startDegrees = 22.5}); },
     {"X46.194Y19.134", "X19.134Y46.194", "X-19.134Y46.194", "X-46.194Y19.134", "X-46.194Y-19.134",
      "X-19.134Y-46.194", "X19.134Y-46.194", "X46.194Y-19.134"}},
    {"CircleOfFiveClockwiseAboutACentre",
     [] {
         return nc::BoltCircleHoles({.centreX = 10,
                                     .centreY = 20,
                                     .radius = 37.5,
                                     .count = 5,
                                     .turn = nc::Turn::Clockwise});
     },
     {"X47.5Y20.", "X21.588Y-15.665", "X-20.338Y-2.042", "X-20.338Y42.042", "X21.588Y55.665"}},
    // PCD 20.002: every hole but those on the X axis lies on a tie of ±5.0005, away from zero.
    {"CircleOfSixOnATieAtSixtyDegrees",
     [] { return nc::BoltCircleHoles({.radius = 20.002 / 2, .count = 6}); },
     {"X10.001Y0.", "X5.001Y8.661", "X-5.001Y8.661", "X-10.001Y0.", "X-5.001Y-8.661",
      "X5.001Y-8.661"}},
    {"ArcOfFourAtFifteenDegrees",
     [] { return nc::BoltCircleHoles({.radius = 50, .count = 4, .pitchDegrees = 15}); },
     {"X50.Y0.", "X48.296Y12.941", "X43.301Y25.", "X35.355Y35.355"}},
    {"ArcClockwiseFromNinety",
     [] {
         return nc::BoltCircleHoles({.radius = 50,
                                     .count = 3,
                                     .startDegrees = 90,
                                     .pitchDegrees = 90,
                                     .turn = nc::Turn::Clockwise});
     },
     {"X0.Y50.", "X50.Y0.", "X0.Y-50."}},
    {"QuadrantsExact",
     [] { return nc::BoltCircleHoles({.radius = 50, .count = 4}); },
     {"X50.Y0.", "X0.Y50.", "X-50.Y0.", "X0.Y-50."}},
    {"QuadrantsOfAStartBeyondATurn",
     [] { return nc::BoltCircleHoles({.radius = 50, .count = 4, .startDegrees = -630}); },
     {"X0.Y50.", "X-50.Y0.", "X0.Y-50.", "X50.Y0."}},
    {"GridThreeByFourRotatedThirtyZigZag",
     [] {
         return nc::GridHoles({.firstX = 5,
                               .firstY = 5,
                               .pitchX = 10,
                               .pitchY = 20,
                               .countX = 3,
                               .countY = 4,
                               .rotationDegrees = 30});
     },
     {"X5.Y5.", "X13.66Y10.", "X22.321Y15.", "X12.321Y32.321", "X3.66Y27.321", "X-5.Y22.321",
      "X-15.Y39.641", "X-6.34Y44.641", "X2.321Y49.641", "X-7.679Y66.962", "X-16.34Y61.962",
      "X-25.Y56.962"}},
    {"GridOfNegativePitchFromTheSameSide",
     [] {
         return nc::GridHoles({.firstX = 100,
                               .firstY = 50,
                               .pitchX = -20,
                               .pitchY = -10,
                               .countX = 3,
                               .countY = 2,
                               .order = nc::GridOrder::SameSide});
     },
     {"X100.Y50.", "X80.Y50.", "X60.Y50.", "X100.Y40.", "X80.Y40.", "X60.Y40."}},
    {"GridWithHolesLeftOut",
     [] {
         return nc::GridHoles({.pitchX = 10, .pitchY = 10, .leftOut = {4, 6, 99}});
     },
     {"X0.Y0.", "X10.Y0.", "X20.Y0.", "X20.Y10.", "X0.Y10.", "X10.Y20.", "X20.Y20."}},
    {"GridRotatedAQuarterExact",
     [] {
         return nc::GridHoles(
             {.pitchX = 10, .pitchY = 10, .countX = 2, .countY = 2, .rotationDegrees = 90});
     },
     {"X0.Y0.", "X0.Y10.", "X-10.Y10.", "X-10.Y0."}},
    {"RowByPitchAndAngle",
     [] { return nc::RowHoles({.startX = 10, .count = 3, .pitch = 20, .angleDegrees = 90}); },
     {"X10.Y0.", "X10.Y20.", "X10.Y40."}},
    {"RowByEndPoint",
     [] { return nc::RowHoles({.count = 5, .byEndPoint = true, .endX = 100, .endY = 50}); },
     {"X0.Y0.", "X25.Y12.5", "X50.Y25.", "X75.Y37.5", "X100.Y50."}},
    {"RowByEndPointInThirds",
     [] {
         return nc::RowHoles(
             {.startX = 1, .count = 4, .byEndPoint = true, .endX = 11, .endY = 0.001});
     },
     {"X1.Y0.", "X4.333Y0.", "X7.667Y0.001", "X11.Y0.001"}},
    {"RowOfOneByEndPointIsTheStart",
     [] { return nc::RowHoles({.startX = 3, .count = 1, .byEndPoint = true, .endX = 9}); },
     {"X3.Y0."}},
    {"TiesRoundedAwayFromZeroAsTyped",
     [] { return nc::RowHoles({.count = 3, .pitch = 0.0125}); },
     {"X0.Y0.", "X0.013Y0.", "X0.025Y0."}},
    {"NegativeTiesAndNoMinusZero",
     [] { return nc::RowHoles({.count = 2, .pitch = 0.0005, .angleDegrees = 180}); },
     {"X0.Y0.", "X-0.001Y0."}},
    {"SmallNegativeIsZero",
     [] { return nc::RowHoles({.startX = -0.0004, .count = 1}); },
     {"X0.Y0."}},
};

INSTANTIATE_TEST_SUITE_P(Patterns, HolePatternTest, testing::ValuesIn(kPatternRows),
                         [](const auto& info) { return std::string(info.param.tag); });

struct QuarterRow {
    const char* tag;
    double degrees;
    double cos;
    double sin;
};

class CosSinDegreesTest : public testing::TestWithParam<QuarterRow> {};

// Exact, not merely close: a hole on an axis must not be written X-0. or X0.000000001.
TEST_P(CosSinDegreesTest, IsExactAtEveryQuarterTurn)
{
    const nc::CosSin result = nc::CosSinDegrees(GetParam().degrees);
    EXPECT_EQ(result.cos, GetParam().cos);
    EXPECT_EQ(result.sin, GetParam().sin);
}

INSTANTIATE_TEST_SUITE_P(
    Quarters, CosSinDegreesTest,
    testing::Values(QuarterRow{"Zero", 0, 1, 0}, QuarterRow{"Ninety", 90, 0, 1},
                    QuarterRow{"OneEighty", 180, -1, 0}, QuarterRow{"TwoSeventy", 270, 0, -1},
                    QuarterRow{"MinusNinety", -90, 0, -1}, QuarterRow{"FullTurn", 360, 1, 0},
                    QuarterRow{"TurnAndAQuarter", 450, 0, 1},
                    QuarterRow{"MinusOneEighty", -180, -1, 0},
                    QuarterRow{"ManyTurns", 360.0 * 100'000 + 270, 0, -1}),
    [](const auto& info) { return std::string(info.param.tag); });

TEST(CosSinDegreesTest, MirrorsExactlyAboutTheAxesAndTheDiagonal)
{
    for (const double degrees : {30.0, 22.5, 45.0, 60.0, 15.0, 72.0}) {
        const nc::CosSin a = nc::CosSinDegrees(degrees);
        EXPECT_EQ(nc::CosSinDegrees(180 - degrees).cos, -a.cos) << degrees;
        EXPECT_EQ(nc::CosSinDegrees(180 - degrees).sin, a.sin) << degrees;
        EXPECT_EQ(nc::CosSinDegrees(-degrees).sin, -a.sin) << degrees;
        EXPECT_EQ(nc::CosSinDegrees(90 - degrees).sin, a.cos) << degrees;
        EXPECT_NEAR(a.cos, std::cos(degrees * std::numbers::pi / 180), 1e-15) << degrees;
    }
}

// A full circle's angles are i·360/count each, never a sum of steps that drifts: the last
// of 10,000 holes still lies on its own angle.
TEST(BoltCircleTest, AnglesAreNotAccumulated)
{
    const auto holes = nc::BoltCircleHoles({.radius = 50, .count = 10'000, .startDegrees = 0});
    ASSERT_EQ(holes.size(), 10'000U);
    EXPECT_EQ(LinesOf({holes[2'500]}), Lines{"X0.Y50."});
    EXPECT_EQ(LinesOf({holes[5'000]}), Lines{"X-50.Y0."});
    EXPECT_EQ(holes[7'500].x, 0.0);
    EXPECT_EQ(holes[7'500].y, -50.0);
    EXPECT_EQ(holes.back().index, 9'999U);
}

TEST(GridTest, IndicesKeepTheirPlacesInEveryOrder)
{
    const auto holes = nc::GridHoles({.countX = 3, .countY = 2, .leftOut = {1}});
    std::vector<std::size_t> indices;
    for (const auto& hole : holes)
        indices.push_back(hole.index);
    EXPECT_EQ(indices, (std::vector<std::size_t>{0, 2, 5, 4, 3}));
}

TEST(PatternTextTest, EachLineEndsInCrLf)
{
    EXPECT_EQ(nc::PatternText(nc::RowHoles({.count = 2, .pitch = 1.5})), "X0.Y0.\r\nX1.5Y0.\r\n");
    EXPECT_EQ(nc::PatternText({}), "");
}

} // namespace
