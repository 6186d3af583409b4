// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// How long a program runs, per tool, as a Fanuc-style control runs it: an estimate for quoting
// a job or planning a shift. Stateless: ReadTimedHoles reads the program once, by
// ReadHolesTelling, and times every block that it tells.
//
// - Between holes and in G00 each axis moves at its own rapid rate, a move as long as its slowest
//   axis; G01, G02 and G03 at F (mm/min), an arc's length from R or I and J, a full circle when
//   it ends where it starts; G04 waits P milliseconds or X seconds.
// - A cycle from the initial level I (the Z where the cycle mode starts) to R, the bottom Z and
//   back to I under G98 or R under G99 (under G91 R is measured from I and Z from R): G81 feeds
//   in and rapids out; G82 dwells P at the bottom; G83 rapids back to R after each peck of Q and
//   down again to peckClearance above the depth reached; G73 rapids back by peckRetract after
//   each peck; G84 and G74 feed in, dwell P and feed out to R, then rapid on to I under G98;
//   G85 and G89 the same (G89 with its dwell); G86 feeds in and rapids out; G76, G87 and G88
//   feed in, dwell P and rapid out. K repeats, G91 steps and K0 as ReadHoles reads them.
// - M06 takes toolChangeSeconds, the first one too unless firstToolChange is false.
// - What no program says is not timed: the first move of each axis, the axes of a G28, G30 or
//   G53 and their next move, every axis's next move after a tool change, and a feed before any F.
// - Constant velocity, unless accelerationG is set: then each move goes from rest to rest,
//   t = s/v + v/a where s >= v²/a, else 2·sqrt(s/a); a rapid's axes each on their own.
//
// Example: "T1M06\nG00X0Y0Z10.\nG90G99G81X10.Z-5.R2.F100.\nM30\n" with the first settings
// gives tool "1" 5 s of tool change, 0.15 s of rapid over 25 mm (X 10 mm at 10,000 mm/min, Z 10
// down to 2 and -5 back up to 2) and 4.2 s of feed over 7 mm at 100 mm/min; the first move, to
// X0 Y0 Z10, is not timed.

#include "nc/HoleCheck.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nc {

// The rates of a machine, as its profile keeps them (rapidX ... accelerationG).
struct MachiningTimeSettings {
    double rapidX = 10000; // mm/min
    double rapidY = 10000;
    double rapidZ = 10000;
    double peckClearance = 1.0; // G83's d above the depth reached, mm (Fanuc parameter 5115)
    double peckRetract = 1.0;   // G73's d, mm (Fanuc parameter 5114)
    double toolChangeSeconds = 5;
    bool firstToolChange = true; // the first M06 counts too
    double accelerationG = 0;    // 0: no acceleration, constant velocity
};

struct ToolTime {
    std::uint16_t tool = kNoTool; // index into HoleReading::tools; kNoTool before any tool
    double feedSeconds = 0;
    double rapidSeconds = 0;
    double dwellSeconds = 0;
    double toolChangeSeconds = 0;
    double feedMillimetres = 0;
    double rapidMillimetres = 0;

    double seconds() const { return feedSeconds + rapidSeconds + dwellSeconds + toolChangeSeconds; }
};

struct MachiningTime {
    std::vector<ToolTime> tools; // in the order that the program first times them
    ToolTime total;              // its tool kNoTool
    // The time when each line is done, [0] for line 1, up to the line that ends the program.
    std::vector<double> lineSeconds;
    bool feedWithoutRate = false; // a feed before any F, not timed

    // The time when the line is done; the whole time for a line after the end.
    double secondsAt(std::uint32_t line) const;
};

struct TimedReading {
    HoleReading holes;
    MachiningTime time;
};

TimedReading ReadTimedHoles(std::string_view program, const MachiningTimeSettings& settings);

// One rapid move in X and Y, as between two holes.
double RapidMoveSeconds(double dx, double dy, const MachiningTimeSettings& settings);

// A move of s mm at v mm/min from rest to rest at accelerationG (0: constant velocity), seconds.
double MoveSeconds(double millimetres, double mmPerMinute, double accelerationG);

// Whole seconds, rounded: "0:59", "1:23", "1:00:05" past an hour.
std::string DurationText(double seconds);

} // namespace nc
