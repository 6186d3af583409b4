// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

// Properties of ReadHoles for any text: every hole and warning names a line of the text, in the
// order of the lines; each hole's tool is one of the reading's tools or none, its cycle one of the
// canned cycles; a hole is warned exactly when a kept warning names its line or it has no tool; each
// warning has a text. Two readings of other texts must agree with it:
// - the same text with every line end written as LF: CR LF, CR and LF end a line alike;
// - the text cut after a line: a block is read by what comes before it, so the holes and
//   warnings of the lines kept are those of the whole text, but for the warning of text after
//   the program's end. Which tool rule a program is read by depends on its M words, so the cut
//   lies after the last M.

#include "fuzz/FuzzCheck.h"
#include "nc/HoleCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using fuzz::Check;

bool IsCycle(int g)
{
    return g == 73 || g == 74 || g == 76 || (g >= 81 && g <= 89);
}

std::uint32_t Lines(std::string_view text)
{
    std::uint32_t lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++lines;
    }
    return lines;
}

bool SameNumber(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

const std::string* ToolName(const nc::HoleReading& reading, std::uint16_t tool)
{
    return tool == nc::kNoTool ? nullptr : &reading.tools[tool];
}

bool SameHole(const nc::HoleReading& a, const nc::Hole& x, const nc::HoleReading& b,
              const nc::Hole& y)
{
    const std::string* toolX = ToolName(a, x.tool);
    const std::string* toolY = ToolName(b, y.tool);
    return SameNumber(x.x, y.x) && SameNumber(x.y, y.y) && SameNumber(x.depth, y.depth) &&
           x.line == y.line && x.cycle == y.cycle &&
           (toolX && toolY ? *toolX == *toolY : toolX == toolY);
}

bool SameWarning(const nc::HoleWarning& a, const nc::HoleWarning& b)
{
    return a.line == b.line && a.kind == b.kind && a.word == b.word && SameNumber(a.value, b.value);
}

// The warnings up to line `last`; without those that tell of the text after the program's end,
// where `cut`: a text cut after its end has none.
std::vector<const nc::HoleWarning*> WarningsUpTo(const nc::HoleReading& reading, std::uint32_t last,
                                                 bool cut)
{
    std::vector<const nc::HoleWarning*> warnings;
    for (const nc::HoleWarning& warning : reading.warnings) {
        if (warning.line > last)
            break;
        if (!cut || warning.kind != nc::HoleWarningKind::TextAfterEnd)
            warnings.push_back(&warning);
    }
    return warnings;
}

// Whether `part` holds exactly the holes and warnings of `whole` up to line `last`. Whether a
// hole is warned is checked within each reading.
bool SameUpTo(const nc::HoleReading& whole, const nc::HoleReading& part, std::uint32_t last,
              bool cut)
{
    std::size_t holes = 0;
    while (holes < whole.holes.size() && whole.holes[holes].line <= last)
        ++holes;
    if (part.holes.size() != holes)
        return false;
    for (std::size_t i = 0; i < holes; ++i) {
        if (!SameHole(whole, whole.holes[i], part, part.holes[i]))
            return false;
    }
    const auto a = WarningsUpTo(whole, last, cut);
    const auto b = WarningsUpTo(part, last, cut);
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(),
        [](const nc::HoleWarning* x, const nc::HoleWarning* y) { return SameWarning(*x, *y); });
}

std::string WithLineFeeds(std::string_view text)
{
    std::string fed;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r')
            fed += text[i];
        else if (i + 1 == text.size() || text[i + 1] != '\n')
            fed += '\n';
    }
    return fed;
}

// Where the first line that ends after the last M or m ends, after its line end: the cut, or
// npos where there is none before the end of the text.
std::size_t CutAfterTheLastM(std::string_view text)
{
    const std::size_t m = text.find_last_of("Mm");
    const std::size_t end = text.find_first_of("\r\n", m == std::string_view::npos ? 0 : m);
    if (end == std::string_view::npos)
        return end;
    return end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const nc::HoleReading reading = nc::ReadHoles(text);
    const std::uint32_t lines = Lines(text);

    std::uint32_t lastLine = 0;
    for (const nc::HoleWarning& warning : reading.warnings) {
        Check(warning.line >= 1 && warning.line <= lines, "a warning names a line of the text");
        Check(warning.line >= lastLine, "warnings in the order of the lines");
        Check(!nc::WarningText(warning).empty(), "a warning has a text");
        lastLine = warning.line;
    }
    lastLine = 0;
    std::size_t warning = 0;
    for (const nc::Hole& hole : reading.holes) {
        Check(hole.line >= 1 && hole.line <= lines, "a hole names a line of the text");
        Check(hole.line >= lastLine, "holes in the order of the lines");
        lastLine = hole.line;
        Check(hole.tool == nc::kNoTool || hole.tool < reading.tools.size(), "a known tool");
        Check(IsCycle(hole.cycle), "a canned cycle");
        while (warning < reading.warnings.size() && reading.warnings[warning].line < hole.line)
            ++warning;
        const bool named =
            warning < reading.warnings.size() && reading.warnings[warning].line == hole.line;
        // Past the warnings kept, a warned hole's warning may be one of those only counted.
        const bool allKept = reading.warningsLeftOut == 0 || warning < reading.warnings.size();
        if (allKept)
            Check(hole.warned == named, "warned exactly when a warning names the hole's line");
        if (hole.tool == nc::kNoTool)
            Check(hole.warned, "a hole without a tool is warned");
    }

    const nc::HoleReading fed = nc::ReadHoles(WithLineFeeds(text));
    Check(SameUpTo(reading, fed, lines, false), "CR LF, CR and LF end a line alike");

    const std::size_t cut = CutAfterTheLastM(text);
    if (cut != std::string_view::npos) {
        const std::string_view kept = text.substr(0, cut);
        Check(SameUpTo(reading, nc::ReadHoles(kept), Lines(kept) - 1, true),
              "the lines before a cut read as in the whole text");
    }
    return 0;
}
