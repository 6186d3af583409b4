// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// The holes of the patterns that operators would otherwise work out on a calculator: a bolt
// circle, a grid and a row. Stateless: each function takes the values as typed (millimetres and
// degrees, angles from +X counter-clockwise) and gives the holes in the order they are drilled,
// in double precision; only the lines round them (nc::PositionLine).
//
// Angles are never accumulated: hole i of a full circle lies at start + i·360/count, and the
// cosine and sine of a multiple of 90° are exact, so that the hole at 90° on PCD 100 is "X0.Y50.".
//
//   BoltCircleHoles({.radius = 50, .count = 4}) gives (50, 0), (0, 50), (-50, 0), (0, -50).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace nc {

// One hole; index is its place in the whole pattern (a grid's row × countX + column), so that a
// hole left out keeps the others' places.
struct PatternHole {
    double x;
    double y;
    std::size_t index;
};

enum class Turn : std::uint8_t { CounterClockwise, Clockwise };

struct BoltCircle {
    double centreX = 0;
    double centreY = 0;
    double radius = 50;
    std::size_t count = 6;
    double startDegrees = 0;
    // None: the count spread evenly over the whole circle. A pitch: an arc of count holes, this
    // many degrees apart.
    std::optional<double> pitchDegrees = std::nullopt;
    Turn turn = Turn::CounterClockwise;
};
std::vector<PatternHole> BoltCircleHoles(const BoltCircle& circle);

enum class GridOrder : std::uint8_t {
    ZigZag,   // every other row backwards, the shortest way from row to row
    SameSide, // every row from its first column
};

// Rows along the pitch X, the first row through the first hole; rotated about the first hole.
struct Grid {
    double firstX = 0;
    double firstY = 0;
    double pitchX = 20;
    double pitchY = 20;
    std::size_t countX = 3;
    std::size_t countY = 3;
    double rotationDegrees = 0;
    GridOrder order = GridOrder::ZigZag;
    std::vector<std::size_t> leftOut = {}; // indices row × countX + column, in any order
};
std::vector<PatternHole> GridHoles(const Grid& grid);

// From the start, either a pitch along the angle, or evenly to the end point (the last hole).
struct Row {
    double startX = 0;
    double startY = 0;
    std::size_t count = 5;
    bool byEndPoint = false;
    double pitch = 20;
    double angleDegrees = 0;
    double endX = 0;
    double endY = 0;
};
std::vector<PatternHole> RowHoles(const Row& row);

// The cosine and sine of the angle, exact at every multiple of 90°, correctly rounded at every
// multiple of 30° and 45°, and symmetric about the axes and about 45°; not numbers for an angle
// that is not finite.
struct CosSin {
    double cos;
    double sin;
};
CosSin CosSinDegrees(double degrees);

// The position box text of the holes: a line each (nc::PositionLine), each followed by CR LF.
std::string PatternText(std::span<const PatternHole> holes);

} // namespace nc
