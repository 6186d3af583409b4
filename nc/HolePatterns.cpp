// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "nc/HolePatterns.h"

#include "nc/Millimetres.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace nc {

CosSin CosSinDegrees(double degrees)
{
    // No quarter turn is nearest, and the count of quarters would overflow an int.
    if (!std::isfinite(degrees))
        return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    // To within 45° of a quarter turn, the rest by swapping and signs: exact at the quarters,
    // and 30° and 150° differ only in sign.
    const double turned = std::fmod(degrees, 360.0);
    const double quarters = std::round(turned / 90);
    const double restDegrees = turned - quarters * 90;
    const double rest = restDegrees * (std::numbers::pi / 180);
    double c = std::cos(rest);
    double s = std::sin(rest);
    // A calculator's values where the library's are a last place off: sin 30° is 0.5, not
    // 0.49999999999999994, so that a tie such as 5.0005 on PCD 20.002 rounds as typed (no other
    // angle of rational degrees has a rational sine but the quarters, so no other hole lies on a
    // tie); and one value for the sine and cosine of 45°, so that 45° and 135° are mirrors.
    if (std::abs(restDegrees) == 30) {
        c = std::numbers::sqrt3 / 2;
        s = std::copysign(0.5, restDegrees);
    } else if (std::abs(restDegrees) == 45) {
        c = std::numbers::sqrt2 / 2;
        s = std::copysign(c, restDegrees);
    }
    switch ((static_cast<int>(quarters) % 4 + 4) % 4) {
    case 0:
        return {c, s};
    case 1:
        return {-s, c};
    case 2:
        return {-c, -s};
    default:
        return {s, -c};
    }
}

std::vector<PatternHole> BoltCircleHoles(const BoltCircle& circle)
{
    const double sign = circle.turn == Turn::Clockwise ? -1 : 1;
    std::vector<PatternHole> holes;
    holes.reserve(circle.count);
    for (std::size_t i = 0; i < circle.count; ++i) {
        const auto step = static_cast<double>(i);
        const double from = circle.pitchDegrees ? step * *circle.pitchDegrees
                                                : step * 360 / static_cast<double>(circle.count);
        const CosSin at = CosSinDegrees(circle.startDegrees + sign * from);
        holes.push_back(
            {circle.centreX + circle.radius * at.cos, circle.centreY + circle.radius * at.sin, i});
    }
    return holes;
}

std::vector<PatternHole> GridHoles(const Grid& grid)
{
    std::vector<bool> out(grid.countX * grid.countY, false);
    for (const std::size_t index : grid.leftOut) {
        if (index < out.size())
            out[index] = true;
    }
    const CosSin turn = CosSinDegrees(grid.rotationDegrees);
    std::vector<PatternHole> holes;
    holes.reserve(out.size() - static_cast<std::size_t>(std::ranges::count(out, true)));
    for (std::size_t row = 0; row < grid.countY; ++row) {
        const bool backwards = grid.order == GridOrder::ZigZag && row % 2 == 1;
        for (std::size_t k = 0; k < grid.countX; ++k) {
            const std::size_t column = backwards ? grid.countX - 1 - k : k;
            const std::size_t index = row * grid.countX + column;
            if (out[index])
                continue;
            const double u = static_cast<double>(column) * grid.pitchX;
            const double v = static_cast<double>(row) * grid.pitchY;
            holes.push_back({grid.firstX + turn.cos * u - turn.sin * v,
                             grid.firstY + turn.sin * u + turn.cos * v, index});
        }
    }
    return holes;
}

std::vector<PatternHole> RowHoles(const Row& row)
{
    std::vector<PatternHole> holes;
    holes.reserve(row.count);
    const CosSin along = CosSinDegrees(row.angleDegrees);
    for (std::size_t i = 0; i < row.count; ++i) {
        const auto step = static_cast<double>(i);
        if (!row.byEndPoint) {
            holes.push_back({row.startX + step * row.pitch * along.cos,
                             row.startY + step * row.pitch * along.sin, i});
        } else if (i + 1 == row.count && i > 0) {
            holes.push_back({row.endX, row.endY, i}); // as typed, not as computed
        } else {
            const double share = row.count > 1 ? step / static_cast<double>(row.count - 1) : 0;
            holes.push_back({row.startX + (row.endX - row.startX) * share,
                             row.startY + (row.endY - row.startY) * share, i});
        }
    }
    return holes;
}

std::string PatternText(std::span<const PatternHole> holes)
{
    std::string text;
    text.reserve(holes.size() * 24);
    for (const PatternHole& hole : holes) {
        text += PositionLine(hole.x, hole.y);
        text += "\r\n";
    }
    return text;
}

} // namespace nc
