// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "nc/Programs.h"

#include <initializer_list>
#include <utility>

namespace nc {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// A program's text, written straight into one string reserved up front. The capacity holds a
// usual program, so the position list, possibly megabytes, is copied once per block into its
// place and never moved again; an unusually long field costs at most one more allocation.
class ProgramText {
public:
    explicit ProgramText(std::size_t capacity) { m_text.reserve(capacity); }

    void add(std::initializer_list<std::string_view> pieces)
    {
        for (const std::string_view piece : pieces)
            m_text.append(piece);
    }

    std::string take() && { return std::move(m_text); }

private:
    std::string m_text;
};

// More than the fixed words and the short fields of either program need.
constexpr std::size_t kWordsCapacity = 512;

// A tool's words that FormatNcValue writes.
struct FormattedWords {
    explicit FormattedWords(const ToolPass& tool)
        : depth(FormatNcValue(tool.Depth, "0.000")), peck(FormatNcValue(tool.PeckQ, "0.00"))
    {
    }
    std::string depth;
    std::string peck;
};

void AddApproachLine(ProgramText& program, const HoleJob& job, const ToolPass& tool)
{
    program.add({job.LengthCompCode, "Z", job.SafeZ, "H", tool.ToolNumber, "M08", kCrLf});
}

// From the cycle line to the block's last line, which has no line end of its own.
void AddCycleToBlockEnd(ProgramText& program, const HoleJob& job, const ToolPass& tool,
                        const FormattedWords& words, std::string_view rLevel)
{
    // K0: the cycle line only sets the cycle up; each position line that follows drills a hole.
    program.add({job.ReturnCode, tool.CycleCode, "Z", words.depth, "R", rLevel, "Q", words.peck,
                 "F", tool.Feed, "K0", kCrLf});
    program.add({job.Positions, kCrLf});
    program.add({"M09", kCrLf});
    program.add({"G91G80G28Z0", kCrLf});
    program.add({"G49M5"});
}

} // namespace

std::expected<std::string, HoleRefusal> BuildHoleProgram(const HoleJob& job)
{
    if (!IsNumberText(job.Tool1.Depth))
        return std::unexpected(HoleRefusal::DepthNotNumeric);

    const std::string rLevel = FormatNcValue(job.RLevel, "0.0");
    const FormattedWords first(job.Tool1);
    const FormattedWords second(job.Tool2);

    // The first block, CR LF, the second block (empty when the second tool is off), CR LF: a
    // one-tool program therefore ends with an empty line.
    ProgramText program(kWordsCapacity + 2 * (job.Positions.size() + job.LeadText.size()));
    const ToolPass& tool1 = job.Tool1;
    // Only the first tool's part opens with a sequence number, and it starts the spindle with
    // the rapid move.
    program.add({"N", tool1.ToolNumber, kCrLf});
    program.add({job.LeadText, kCrLf});
    program.add({"T", tool1.ToolNumber, "M06", kCrLf});
    program.add({"G90G00X0Y0M03S", tool1.SpindleSpeed, kCrLf});
    AddApproachLine(program, job, tool1);
    AddCycleToBlockEnd(program, job, tool1, first, rLevel);
    program.add({kCrLf});

    if (job.Tool2On) {
        const ToolPass& tool2 = job.Tool2;
        // The second tool's spindle code may be M29 (rigid tapping), which must come right
        // before its G84 cycle, so the spindle starts on a line of its own after the approach.
        program.add({job.LeadText, kCrLf});
        program.add({"T", tool2.ToolNumber, "M06", kCrLf});
        program.add({"G90G00X0Y0", kCrLf});
        AddApproachLine(program, job, tool2);
        program.add({job.Tool2SpindleCode, "S", tool2.SpindleSpeed, kCrLf});
        AddCycleToBlockEnd(program, job, tool2, second, rLevel);
    }
    program.add({kCrLf});
    return std::move(program).take();
}

std::string BuildCenterDrillProgram(std::string_view tool, std::string_view positions)
{
    ProgramText program(kWordsCapacity + positions.size());
    program.add({"O1", kCrLf});
    program.add({"G49G80G40", kCrLf});
    program.add({"T", tool, "M06", kCrLf});
    program.add({"G90G00X0Y0M03S3500", kCrLf});
    program.add({"G43Z50.H", tool, kCrLf});
    program.add({"G99G81Z-1.R2.F500K0", kCrLf});
    program.add({positions, kCrLf});
    program.add({"M09", kCrLf});
    program.add({"G91G80G28Z0", kCrLf});
    program.add({"G49M5", kCrLf});
    program.add({"G30X0Y0", kCrLf});
    program.add({"M30"}); // no line end: saving adds the file's last one
    return std::move(program).take();
}

} // namespace nc
