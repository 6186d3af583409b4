// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// The NC program generators of Tavrel and Quonix. Stateless: each function turns copies of the
// window's control texts into a new program text and has no other effect.
//
// - BuildHoleProgram writes Tavrel's hole-machining program: a canned cycle for the first tool
//   and, when it is switched on, a second block for the second tool over the same positions. It
//   refuses only a first-tool depth that is not a number.
// - BuildCenterDrillProgram writes Quonix's fixed center-drilling program for one tool.
// - IsNumberText and FormatNcValue (nc/NcValue.h) read and write the five numeric words that
//   the hole program formats.
//
// Texts are UTF-8 and programs are box texts: lines end in CR LF, which the machines expect.
// The position list is copied in verbatim, never parsed. A program is built in one pass into a
// string reserved once, because position lists can hold millions of lines.

#include "nc/NcValue.h"

#include <expected>
#include <string>
#include <string_view>

namespace nc {

// One tool's control texts, taken whole: no trimming, no change of case, no validation.
struct ToolPass {
    std::string ToolNumber;
    std::string CycleCode;
    std::string SpindleSpeed;
    std::string PeckQ;
    std::string Depth;
    std::string Feed;
};

// All inputs of one hole-machining generation. Every text is the control's current text.
struct HoleJob {
    std::string Positions;
    std::string LeadText;
    std::string ReturnCode;
    std::string LengthCompCode;
    std::string SafeZ;
    std::string RLevel;
    ToolPass Tool1;
    bool Tool2On = false;
    ToolPass Tool2;
    std::string Tool2SpindleCode;
};

enum class HoleRefusal {
    DepthNotNumeric, // the first tool's depth is not a number
};

// The hole-machining program: the first block, CR LF, the second block (empty when Tool2On is
// false), CR LF. Depth, peck and R level are formatted with FormatNcValue; every other text is
// written as typed. Example, one tool with depth "-15", R level "2.0", peck "3", positions
// "X50.Y-30.\r\n" and the usual codes:
//   "N1\r\n\r\nT1M06\r\nG90G00X0Y0M03S1000\r\nG43Z50.0H1M08\r\nG99G83Z-15.000R2.0Q3.00F100K0\r\n"
//   "X50.Y-30.\r\n\r\nM09\r\nG91G80G28Z0\r\nG49M5\r\n\r\n"
std::expected<std::string, HoleRefusal> BuildHoleProgram(const HoleJob& job);

// The center-drilling program from "O1" to "M30", with no line end after "M30"; the tool number
// stands after T and after H. Example, BuildCenterDrillProgram("3", "X50.Y-30."):
//   "O1\r\nG49G80G40\r\nT3M06\r\nG90G00X0Y0M03S3500\r\nG43Z50.H3\r\nG99G81Z-1.R2.F500K0\r\n"
//   "X50.Y-30.\r\nM09\r\nG91G80G28Z0\r\nG49M5\r\nG30X0Y0\r\nM30"
std::string BuildCenterDrillProgram(std::string_view tool, std::string_view positions);

} // namespace nc
