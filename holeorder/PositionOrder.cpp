// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "holeorder/PositionOrder.h"

#include "drillpath/ShortPath.h"
#include "nc/HoleCheck.h"

#include <cmath>
#include <vector>

namespace holeorder {

namespace {

enum class LineKind : std::uint8_t { Kept, Position, Other };

// Comments and blanks left out, what a line says is either nothing (Kept), X and Y once each
// with their numbers (Position), or anything else. The numbers themselves are the reader's to
// judge.
LineKind KindOf(std::string_view line)
{
    int xs = 0, ys = 0;
    bool words = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '(') {
            while (i < line.size() && line[i] != ')')
                ++i;
            continue;
        }
        if (c == ' ' || c == '\t')
            continue;
        words = true;
        if (c == 'X' || c == 'x')
            ++xs;
        else if (c == 'Y' || c == 'y')
            ++ys;
        else if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-'))
            return LineKind::Other;
    }
    if (!words)
        return LineKind::Kept;
    return xs == 1 && ys == 1 ? LineKind::Position : LineKind::Other;
}

struct Line {
    std::string_view text;
    LineKind kind;
};

// As the reader and the boxes end lines: CR LF, CR or LF.
std::vector<Line> SplitLines(std::string_view text, bool& endsWithLineEnd)
{
    std::vector<Line> lines;
    std::size_t start = 0;
    endsWithLineEnd = false;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        const std::string_view line = text.substr(start, end - start);
        lines.push_back({line, KindOf(line)});
        endsWithLineEnd = end < text.size();
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

struct Travel {
    double millimetres = 0;
    double seconds = 0;
};

Travel TravelOf(const std::vector<drillpath::Point>& points,
                const std::vector<std::uint32_t>& order, const nc::MachiningTimeSettings& rates)
{
    Travel travel;
    for (std::size_t k = 1; k < order.size(); ++k) {
        const double dx = points[order[k]].x - points[order[k - 1]].x;
        const double dy = points[order[k]].y - points[order[k - 1]].y;
        travel.millimetres += std::sqrt(dx * dx + dy * dy);
        travel.seconds += nc::RapidMoveSeconds(dx, dy, rates);
    }
    return travel;
}

} // namespace

Reordering ShortenPositionOrder(std::string_view text, const nc::MachiningTimeSettings& rates,
                                const std::atomic<bool>* stop)
{
    bool endsWithLineEnd = false;
    const std::vector<Line> lines = SplitLines(text, endsWithLineEnd);
    std::vector<std::uint32_t> positionLines; // 0 for the first line
    for (std::uint32_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == LineKind::Other)
            return std::unexpected(NotAPosition{i + 1, std::string(lines[i].text)});
        if (lines[i].kind == LineKind::Position)
            positionLines.push_back(i);
    }

    // The generated program puts the list after the tool and the cycle's block: read so, each
    // position line is one hole, at the place the machine drills it. Line n of the text is line
    // n + 1 of the program.
    std::string program = "T1G81\r\n";
    program += text;
    const nc::HoleReading reading = nc::ReadHoles(program);
    const auto notAPosition = [&](std::uint32_t programLine) {
        return std::unexpected(
            NotAPosition{programLine - 1, std::string(lines[programLine - 2].text)});
    };
    for (const nc::HoleWarning& warning : reading.warnings) {
        if (warning.line > 1 && (warning.kind == nc::HoleWarningKind::NoNumber ||
                                 warning.kind == nc::HoleWarningKind::NotANumber))
            return notAPosition(warning.line);
    }
    std::vector<drillpath::Point> points;
    points.reserve(positionLines.size());
    for (const nc::Hole& hole : reading.holes) {
        if (points.size() == positionLines.size() || hole.line != positionLines[points.size()] + 2)
            return notAPosition(hole.line);
        points.push_back({hole.x, hole.y});
    }
    if (points.size() < positionLines.size())
        return notAPosition(positionLines[points.size()] + 2);

    std::vector<std::uint32_t> asWritten(points.size());
    for (std::uint32_t k = 0; k < asWritten.size(); ++k)
        asWritten[k] = k;
    std::vector<std::uint32_t> order =
        points.empty() ? asWritten : drillpath::ShortPath(points, points.front(), stop);
    if (order.empty())
        order = asWritten; // stopped
    const Travel before = TravelOf(points, asWritten, rates);
    const Travel after = TravelOf(points, order, rates);

    Reordered reordered{
        {}, points.size(), before.millimetres, after.millimetres, before.seconds, after.seconds};
    std::string& out = reordered.text;
    out.reserve(text.size() + lines.size());
    std::size_t written = 0;
    const auto write = [&](std::string_view line) {
        out += line;
        if (++written < lines.size() || endsWithLineEnd)
            out += "\r\n";
    };
    for (const Line& line : lines) {
        if (line.kind == LineKind::Kept)
            write(line.text);
    }
    for (const std::uint32_t k : order)
        write(lines[positionLines[k]].text);
    return reordered;
}

} // namespace holeorder
