// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "nc/MachiningTime.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nc::MachiningTimeSettings;
using nc::ReadTimedHoles;

constexpr double kTolerance = 1e-9;

// Rates that make the figures easy to work by hand and tell the axes apart: X 100 mm/s, Y 50 mm/s,
// Z 20 mm/s; every case feeds at F60, 1 mm/s.
MachiningTimeSettings HandSettings()
{
    MachiningTimeSettings settings;
    settings.rapidX = 6000;
    settings.rapidY = 3000;
    settings.rapidZ = 1200;
    return settings;
}

// After it the spindle stands at X0 Y0 Z20, every axis known, after one tool change of 5 s.
constexpr const char* kStart = "T1M06\nG90G00X0Y0Z20.\n";

struct HoleCase {
    const char* name;
    const char* program; // after kStart
    double feedSeconds;
    double rapidSeconds;
    double dwellSeconds;
    double feedMm;
    double rapidMm;
};

// Worked by hand; the positioning from X0 Y0 Z20 to the hole, I = 20, R = 2, the bottom -5.
const HoleCase kHoleCases[] = {
    // X 10 mm 0.1 s and Y 5 mm 0.1 s at once; Z 20 to 2, 0.9 s; feed 7 mm; back up 25 mm, 1.25 s.
    {"G81_G98", "G98G81X10.Y5.Z-5.R2.F60.\n", 7, 2.25, 0, 7, std::hypot(10, 5) + 18 + 25},
    // Back to R only: 7 mm, 0.35 s.
    {"G81_G99", "G99G81X10.Z-5.R2.F60.\n", 7, 1.35, 0, 7, 35},
    {"G82_dwell_in_ms", "G99G82X10.Z-5.R2.P500F60.\n", 7, 1.35, 0.5, 7, 35},
    // Pecks of 3 to 7 mm deep: three, the feed 7 mm and twice the clearance of 1 mm; up to R
    // from 3 and 6, down again to 2 and 5 below R: 16 mm, 0.8 s.
    {"G83_G98", "G98G83X10.Z-5.R2.Q3.F60.\n", 9, 0.1 + 0.9 + 0.8 + 1.25, 0, 9, 10 + 18 + 16 + 25},
    // Two retracts of 1 mm, 0.1 s.
    {"G73_G99", "G99G73X10.Z-5.R2.Q3.F60.\n", 9, 0.1 + 0.9 + 0.1 + 0.35, 0, 9, 10 + 18 + 2 + 7},
    // A depth of a whole number of pecks: two, no third one of nothing.
    {"G83_whole_pecks", "G99G83X10.Z-4.R2.Q3.F60.\n", 7, 0.1 + 0.9 + (3 + 2) / 20.0 + 0.3, 0, 7,
     10 + 18 + 5 + 6},
    // Feed in and out to R, its dwell between; then R to I, 0.9 s.
    {"G84_G98", "G98G84X10.Z-5.R2.P200F60.\n", 14, 0.1 + 0.9 + 0.9, 0.2, 14, 10 + 18 + 18},
    {"G74_as_G84", "G99G74X10.Z-5.R2.P200F60.\n", 14, 1.0, 0.2, 14, 28},
    {"G85_G99", "G99G85X10.Z-5.R2.F60.\n", 14, 1.0, 0, 14, 28},
    {"G89_G98", "G98G89X10.Z-5.R2.P1000F60.\n", 14, 1.9, 1, 14, 46},
    // Fanuc's G86 has no dwell: its P counts nothing.
    {"G86_rapid_out", "G98G86X10.Z-5.R2.P1000F60.\n", 7, 2.25, 0, 7, 53},
    // Three steps of 10 mm under G91, each hole as G81_G98 without Y: R -18 from I, Z -7 from R.
    {"G91_K3", "G91G98G81X10.Z-7.R-18.K3F60.\n", 21, 3 * 2.25, 0, 21, 3 * 53},
    // The second drilling at the same place starts at R.
    {"G90_K2_G99", "G99G81X10.Z-5.R2.F60.K2\n", 14, 1.35 + 0.35, 0, 14, 35 + 7},
    {"K0_moves_only", "G98G81X10.Z-5.R2.F60.K0\n", 0, 0.1, 0, 0, 10},
    {"no_X_nor_Y_drills_nothing", "G98G81Z-5.R2.F60.\n", 0, 0, 0, 0, 0},
    {"G04_X_seconds", "G04X1.5\n", 0, 0, 1.5, 0, 0},
    {"G04_X_without_point", "G04X1500\n", 0, 0, 1.5, 0, 0},
    {"G04_P_milliseconds", "G04P2500\n", 0, 0, 2.5, 0, 0},
    {"G01", "G01X3.Y4.F60.\n", 5, 0, 0, 5, 0},
    {"G01_Z_under_G91", "G91G01Z-3.F60.\n", 3, 0, 0, 3, 0},
    // Each axis at its rate: X 0.3 s, Y 0.6 s, Z 1.5 s.
    {"G00_slowest_axis", "G00X30.Y30.Z50.\n", 0, 1.5, 0, 0, std::sqrt(3 * 30 * 30)},
    {"G02_full_circle", "G02X0Y0I5.F60.\n", 10 * std::numbers::pi, 0, 0, 10 * std::numbers::pi, 0},
    {"G03_half_circle_R", "G03X10.Y0R5.F60.\n", 5 * std::numbers::pi, 0, 0, 5 * std::numbers::pi,
     0},
    // A chord of 7.07 mm on R5 is a quarter; R-5 the three quarters left.
    {"G02_negative_R", "G02X5.Y5.R-5.F60.\n", 7.5 * std::numbers::pi, 0, 0, 7.5 * std::numbers::pi,
     0},
    // A quarter of R10 that climbs 5 mm.
    {"G03_helix_IJ", "G03X-10.Y10.Z25.I-10.F60.\n", std::hypot(5 * std::numbers::pi, 5), 0, 0,
     std::hypot(5 * std::numbers::pi, 5), 0},
    // The return and the next move of its axis count nothing; X alone is timed again.
    {"G28_not_timed", "G91G28Z0\nG90G00X5.Z30.\nX10.\n", 0, 0.05, 0, 0, 5},
    {"G53_not_timed", "G53G00X100.\nX10.\nX20.\n", 0, 0.1, 0, 0, 10},
};

class HoleTest : public testing::TestWithParam<HoleCase> {};

TEST_P(HoleTest, TakesTheTimeWorkedByHand)
{
    const HoleCase& c = GetParam();
    const auto timed = ReadTimedHoles(std::string(kStart) + c.program, HandSettings());
    const nc::ToolTime& total = timed.time.total;
    EXPECT_NEAR(total.feedSeconds, c.feedSeconds, kTolerance);
    EXPECT_NEAR(total.rapidSeconds, c.rapidSeconds, kTolerance);
    EXPECT_NEAR(total.dwellSeconds, c.dwellSeconds, kTolerance);
    EXPECT_NEAR(total.toolChangeSeconds, 5, kTolerance);
    EXPECT_NEAR(total.feedMillimetres, c.feedMm, kTolerance);
    EXPECT_NEAR(total.rapidMillimetres, c.rapidMm, kTolerance);
    EXPECT_FALSE(timed.time.feedWithoutRate);
}

INSTANTIATE_TEST_SUITE_P(Holes, HoleTest, testing::ValuesIn(kHoleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MachiningTimeTest, TwoToolsEachInProgramOrder)
{
    const auto timed = ReadTimedHoles("T7M06\nG90G00X0Y0Z20.\nG99G81X10.Z-5.R2.F60.\nG80\n"
                                      "T3M06\nG90G00X0Y0Z20.\nG98G82X0Y10.Z-5.R2.P1000F120.\n"
                                      "M30\n",
                                      HandSettings());
    ASSERT_EQ(timed.time.tools.size(), 2U);
    const nc::ToolTime& first = timed.time.tools[0];
    const nc::ToolTime& second = timed.time.tools[1];
    EXPECT_EQ(timed.holes.tools[first.tool], "7");
    EXPECT_EQ(timed.holes.tools[second.tool], "3");
    EXPECT_NEAR(first.seconds(), 5 + 7 + 1.35, kTolerance);
    // Y 10 mm at 50 mm/s, 0.2 s; Z 18 and 25 mm; feed 7 mm at 2 mm/s; dwell 1 s.
    EXPECT_NEAR(second.rapidSeconds, 0.2 + 0.9 + 1.25, kTolerance);
    EXPECT_NEAR(second.feedSeconds, 3.5, kTolerance);
    EXPECT_NEAR(second.dwellSeconds, 1, kTolerance);
    EXPECT_NEAR(second.toolChangeSeconds, 5, kTolerance);
    EXPECT_NEAR(timed.time.total.seconds(), first.seconds() + second.seconds(), kTolerance);
}

TEST(MachiningTimeTest, FirstToolChangeLeftOutWhenSetSo)
{
    MachiningTimeSettings settings = HandSettings();
    settings.firstToolChange = false;
    settings.toolChangeSeconds = 8;
    const auto timed = ReadTimedHoles("T1M06\nT2M06\nT3\nM06\n", settings);
    EXPECT_NEAR(timed.time.total.toolChangeSeconds, 16, kTolerance);
}

// A program read by its T words changes no tool with time, as a turret's index is not timed.
TEST(MachiningTimeTest, TWordsTakeNoToolChange)
{
    const auto timed = ReadTimedHoles("T1\nG90G00X0Y0Z20.\nT2\nG01X10.F60.\n", HandSettings());
    EXPECT_EQ(timed.holes.toolRule, nc::ToolRule::TWord);
    EXPECT_NEAR(timed.time.total.toolChangeSeconds, 0, kTolerance);
    EXPECT_NEAR(timed.time.total.feedSeconds, 10, kTolerance);
}

TEST(MachiningTimeTest, TimeSoFarPerLine)
{
    const auto timed =
        ReadTimedHoles(std::string(kStart) + "G98G81X10.Y5.Z-5.R2.F60.\nX20.Y5.\n(END)\nM30\nX0\n",
                       HandSettings());
    const nc::MachiningTime& time = timed.time;
    ASSERT_EQ(time.lineSeconds.size(), 6U);
    EXPECT_NEAR(time.secondsAt(1), 5, kTolerance);
    EXPECT_NEAR(time.secondsAt(2), 5, kTolerance);
    EXPECT_NEAR(time.secondsAt(3), 5 + 9.25, kTolerance);
    // X 10 mm, down 18, feed 7, up 25.
    EXPECT_NEAR(time.secondsAt(4), 5 + 9.25 + 0.1 + 0.9 + 7 + 1.25, kTolerance);
    EXPECT_NEAR(time.secondsAt(5), time.secondsAt(4), kTolerance);
    EXPECT_NEAR(time.secondsAt(7), time.total.seconds(), kTolerance);
    EXPECT_EQ(time.secondsAt(0), 0);
}

// What no program says: the first move of each axis, and everything after a tool change until
// each axis has moved once.
TEST(MachiningTimeTest, FirstMovesAreNotTimed)
{
    const auto timed =
        ReadTimedHoles("G00X100.\nY100.\nX0\nT1M06\nX50.Y50.\nZ10.\nX0Y0Z0\n", HandSettings());
    // Only X100 to X0 (1 s) and the last move: X and Y 50 mm, Z 10 mm, 1 s in Y.
    EXPECT_NEAR(timed.time.total.rapidSeconds, 2, kTolerance);
    EXPECT_NEAR(timed.time.total.rapidMillimetres, 100 + std::sqrt(50 * 50 * 2 + 100), kTolerance);
}

TEST(MachiningTimeTest, FeedWithoutRateIsToldAndNotTimed)
{
    const auto timed =
        ReadTimedHoles(std::string(kStart) + "G01X10.\nF60.\nX20.\n", HandSettings());
    EXPECT_TRUE(timed.time.feedWithoutRate);
    EXPECT_NEAR(timed.time.total.feedSeconds, 10, kTolerance);
    EXPECT_NEAR(timed.time.total.feedMillimetres, 20, kTolerance);
    // A cycle before any F: its feed has its length, its rapids their time.
    const auto cycle =
        ReadTimedHoles(std::string(kStart) + "G99G83X10.Z-5.R2.Q3.\n", HandSettings());
    EXPECT_TRUE(cycle.time.feedWithoutRate);
    EXPECT_EQ(cycle.time.total.feedSeconds, 0);
    EXPECT_NEAR(cycle.time.total.feedMillimetres, 9, kTolerance);
    EXPECT_NEAR(cycle.time.total.rapidSeconds, 0.1 + 0.9 + 0.8 + 0.35, kTolerance);
}

// A repeat of 9999 at one place is worked out, not walked through, and comes to the same.
TEST(MachiningTimeTest, LongRepeatsAddUp)
{
    const auto timed =
        ReadTimedHoles(std::string(kStart) + "G99G83X10.Z-5.R2.Q3.F60.K9999\n", HandSettings());
    // The first as G83 returning to R, each other one from R: feed 9 s, pecks 0.8 s, out 0.35 s.
    const double first = 0.1 + 0.9 + 0.8 + 0.35 + 9;
    EXPECT_NEAR(timed.time.total.seconds() - 5, first + 9998 * (9 + 0.8 + 0.35), 1e-6);
}

struct GoldenCase {
    const char* file;
    std::vector<double> seconds;     // per tool: feed, rapid, tool change
    std::vector<double> millimetres; // per tool: feed, rapid
};

// At the first settings, 10,000 mm/min on every axis: a rapid of 1 mm takes 0.006 s, from X0 Y0
// to X50 Y-30 as long as its 50 mm in X. Each tool's
// first move after its change, to X0 Y0 and to Z50, is not timed; holes at X50 Y-30 and X80 Y-30,
// R2.
const GoldenCase kGoldenCases[] = {
    // G83 Z-15 Q3, F100: six pecks, 22 mm of feed, 13.2 s a hole; 85 mm of rapid in the pecks,
    // 17 mm back to R; to the first hole 58.31 mm (0.3 s) and Z50 to 2 (48 mm), to the second
    // 30 mm.
    {"hole-one-tool.nc",
     {26.4, 0.3 + 282 * 0.006, 5},
     {44, std::hypot(50, 30) + 48 + 85 + 17 + 30 + 85 + 17}},
    // Then G84 Z-12, F625: 14 mm in and out, 2.688 s a hole, staying at R under G99.
    {"hole-two-tools.nc",
     {26.4, 0.3 + 282 * 0.006, 5, 5.376, 0.3 + 0.288 + 0.18, 5},
     {44, std::hypot(50, 30) + 282, 56, std::hypot(50, 30) + 48 + 30}},
    // G81 Z-1, F500: 3 mm, 0.36 s a hole, 3 mm back to R.
    {"center-drill.nc",
     {0.72, 0.3 + 0.288 + 0.018 + 0.18 + 0.018, 5},
     {6, std::hypot(50, 30) + 48 + 3 + 30 + 3}},
};

class GoldenTest : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenTest, TakesTheTimeWorkedByHand)
{
    const GoldenCase& c = GetParam();
    std::ifstream file(std::string(NC_GOLDEN_DIR) + "/" + c.file, std::ios::binary);
    ASSERT_TRUE(file) << c.file;
    std::ostringstream text;
    text << file.rdbuf();
    const auto timed = ReadTimedHoles(text.str(), MachiningTimeSettings{});
    ASSERT_EQ(timed.time.tools.size() * 3, c.seconds.size());
    for (std::size_t i = 0; i < timed.time.tools.size(); ++i) {
        const nc::ToolTime& tool = timed.time.tools[i];
        EXPECT_NEAR(tool.feedSeconds, c.seconds[3 * i], 1e-6) << "tool " << i;
        EXPECT_NEAR(tool.rapidSeconds, c.seconds[3 * i + 1], 1e-6) << "tool " << i;
        EXPECT_NEAR(tool.toolChangeSeconds, c.seconds[3 * i + 2], kTolerance) << "tool " << i;
        EXPECT_EQ(tool.dwellSeconds, 0) << "tool " << i;
        EXPECT_NEAR(tool.feedMillimetres, c.millimetres[2 * i], 1e-6) << "tool " << i;
        // The way to the first hole written to 0.1 µm.
        EXPECT_NEAR(tool.rapidMillimetres, c.millimetres[2 * i + 1], 1e-4) << "tool " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenTest, testing::ValuesIn(kGoldenCases), [](const auto& info) {
    std::string name = info.param.file;
    for (char& c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

// From rest to rest at 1 g: at 100 mm/s full speed needs 1.02 mm to reach and to leave.
TEST(MachiningTimeTest, AccelerationOnShortAndLongMoves)
{
    constexpr double kAcceleration = 9806.65; // mm/s²
    // 100 mm: 1 s at full speed and v/a more.
    EXPECT_NEAR(nc::MoveSeconds(100, 6000, 1), 1 + 100 / kAcceleration, kTolerance);
    // 0.5 mm never reaches it: half the way speeding up, half slowing down.
    EXPECT_NEAR(nc::MoveSeconds(0.5, 6000, 1), 2 * std::sqrt(0.5 / kAcceleration), kTolerance);
    // Where the two meet, s = v²/a, they agree.
    const double meet = 100.0 * 100.0 / kAcceleration;
    EXPECT_NEAR(nc::MoveSeconds(meet, 6000, 1), 2 * std::sqrt(meet / kAcceleration), kTolerance);
    EXPECT_NEAR(nc::MoveSeconds(100, 6000, 0), 1, kTolerance);
}

// The pecks of G83 summed at once agree with each move timed on its own.
TEST(MachiningTimeTest, AcceleratedPecksAsEachMove)
{
    MachiningTimeSettings settings = HandSettings();
    settings.accelerationG = 0.01; // full speed in Z after 4.08 mm: some pecks short, some long
    const auto timed =
        ReadTimedHoles(std::string(kStart) + "G99G83X10.Z-28.R2.Q0.5F60.\n", settings);
    const double g = settings.accelerationG;
    double rapid = nc::MoveSeconds(10, 6000, g) + nc::MoveSeconds(18, 1200, g);
    double feed = 0;
    const int pecks = 60; // 30 mm in pecks of 0.5
    for (int k = 1; k <= pecks; ++k) {
        feed += nc::MoveSeconds(k == 1 ? 0.5 : 1.5, 60, g);
        if (k < pecks)
            rapid +=
                nc::MoveSeconds(0.5 * k, 1200, g) + nc::MoveSeconds(std::abs(0.5 * k - 1), 1200, g);
    }
    rapid += nc::MoveSeconds(30, 1200, g);
    EXPECT_NEAR(timed.time.total.feedSeconds, feed, 1e-9);
    EXPECT_NEAR(timed.time.total.rapidSeconds, rapid, 1e-9);
}

// A million pecks of 0.001 mm and retracts of 0.01 mm, too short to reach full speed, are worked
// out as the same move a million times, not one by one.
TEST(MachiningTimeTest, MillionPecksOfOneLength)
{
    MachiningTimeSettings settings = HandSettings();
    settings.accelerationG = 1;
    settings.peckRetract = 0.01;
    const auto timed =
        ReadTimedHoles(std::string(kStart) + "G99G73X10.Z-1000.R2.Q0.001F60.\n", settings);
    const double pecks = 1'002'000;
    const double g = settings.accelerationG;
    EXPECT_NEAR(timed.time.total.feedSeconds,
                nc::MoveSeconds(0.001, 60, g) + (pecks - 1) * nc::MoveSeconds(0.011, 60, g), 1e-3);
    EXPECT_NEAR(timed.time.total.rapidSeconds,
                nc::MoveSeconds(10, 6000, g) + nc::MoveSeconds(18, 1200, g) +
                    (pecks - 1) * nc::MoveSeconds(0.01, 1200, g) + nc::MoveSeconds(1002, 1200, g),
                1e-3);
}

struct DurationCase {
    double seconds;
    const char* text;
};

class DurationTest : public testing::TestWithParam<DurationCase> {};

TEST_P(DurationTest, MinutesAndSecondsHoursPastAnHour)
{
    EXPECT_EQ(nc::DurationText(GetParam().seconds), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Durations, DurationTest,
                         testing::Values(DurationCase{0, "0:00"}, DurationCase{0.49, "0:00"},
                                         DurationCase{59.5, "1:00"}, DurationCase{83, "1:23"},
                                         DurationCase{3599.4, "59:59"},
                                         DurationCase{3600, "1:00:00"},
                                         DurationCase{36005, "10:00:05"},
                                         DurationCase{-3, "0:00"}));

} // namespace
