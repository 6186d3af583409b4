// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

// Properties of the machining time for any text, at the first rates and with acceleration:
// the timed reading finds the holes that ReadHoles finds; no figure is negative or NaN; the whole
// is the sum of its tools; the time at the end of each line never goes back and ends at the
// whole.
#include "fuzz/FuzzCheck.h"
#include "nc/MachiningTime.h"

#include <cmath>
#include <cstdint>
#include <string_view>

namespace {

using fuzz::Check;

bool Figure(double value)
{
    return !std::isnan(value) && value >= 0;
}

void CheckTime(std::string_view text, const nc::MachiningTimeSettings& settings)
{
    const nc::TimedReading timed = nc::ReadTimedHoles(text, settings);
    const nc::HoleReading plain = nc::ReadHoles(text);
    Check(timed.holes.holes.size() == plain.holes.size() && timed.holes.tools == plain.tools &&
              timed.holes.toolRule == plain.toolRule,
          "the timed reading finds the holes that ReadHoles finds");
    const nc::MachiningTime& time = timed.time;
    double seconds = 0;
    for (const nc::ToolTime& tool : time.tools) {
        Check(tool.tool == nc::kNoTool || tool.tool < timed.holes.tools.size(), "a known tool");
        for (const double figure :
             {tool.feedSeconds, tool.rapidSeconds, tool.dwellSeconds, tool.toolChangeSeconds,
              tool.feedMillimetres, tool.rapidMillimetres})
            Check(Figure(figure), "no figure is negative or NaN");
        seconds += tool.seconds();
    }
    Check(seconds == time.total.seconds() ||
              (std::isinf(seconds) && std::isinf(time.total.seconds())) ||
              std::abs(seconds - time.total.seconds()) <= 1e-9 * seconds,
          "the whole is the sum of its tools");
    double last = 0;
    for (const double soFar : time.lineSeconds) {
        Check(Figure(soFar) && soFar >= last, "the time so far never goes back");
        last = soFar;
    }
    Check(time.lineSeconds.empty() || last == time.lineSeconds.back(), "lines in order");
    Check(!std::isfinite(last) || std::abs(time.secondsAt(0xFFFFFFFF) - last) <= 1e-9 * last + 1e-9,
          "the last line ends at the whole");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckTime(text, nc::MachiningTimeSettings{});
    nc::MachiningTimeSettings accelerated;
    accelerated.accelerationG = 0.3;
    accelerated.peckClearance = 0.254;
    CheckTime(text, accelerated);
    return 0;
}
