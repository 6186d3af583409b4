// Properties of ReadHoles for any text: every hole and warning names a line of the text, in the
// order of the lines; each hole's tool is one of the reading's tools or none, its cycle one of the
// canned cycles; a hole is warned exactly when a warning names its line or it has no tool; each
// warning has a text; and reading the text again gives the same holes.

#include "fuzz/FuzzCheck.h"
#include "nc/HoleCheck.h"

#include <cmath>
#include <cstdint>
#include <string_view>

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
        Check(hole.line > lastLine, "one hole a line at most, in the order of the lines");
        lastLine = hole.line;
        Check(hole.tool == nc::kNoTool || hole.tool < reading.tools.size(), "a known tool");
        Check(IsCycle(hole.cycle), "a canned cycle");
        while (warning < reading.warnings.size() && reading.warnings[warning].line < hole.line)
            ++warning;
        const bool named =
            warning < reading.warnings.size() && reading.warnings[warning].line == hole.line;
        Check(hole.warned == named, "warned exactly when a warning names the hole's line");
        if (hole.tool == nc::kNoTool)
            Check(hole.warned, "a hole without a tool is warned");
    }

    const nc::HoleReading again = nc::ReadHoles(text);
    Check(again.holes.size() == reading.holes.size(), "the same holes again");
    for (std::size_t i = 0; i < again.holes.size(); ++i) {
        const nc::Hole& a = again.holes[i];
        const nc::Hole& b = reading.holes[i];
        Check(SameNumber(a.x, b.x) && SameNumber(a.y, b.y) && SameNumber(a.depth, b.depth) &&
                  a.line == b.line && a.tool == b.tool && a.cycle == b.cycle,
              "the same holes again");
    }
    return 0;
}
