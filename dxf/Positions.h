// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// From the candidates of a drawing to the position list that the operator's box takes: which
// candidates are chosen, where the origin lies, in which order the holes are drilled, and the
// lines themselves. Pure and deterministic: the same drawing and choices give the same lines on
// every machine.
//
// Coordinates come in drawing units and leave in millimetres; the lines are "X<x>Y<y>" with at
// most three decimals, trailing zeros dropped, always a decimal point and never a minus zero:
// (50, -30) gives "X50.Y-30.", (12.5, -0.0001) gives "X12.5Y0.". Two chosen circles on the same
// position once written (a counterbore, a circle drawn twice) give one line.

#include "dxf/DxfReader.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace dxf {

// The candidates grouped by diameter in millimetres, rounded to 0.001 mm. The groups are sorted
// by diameter; the points (POINT entities) are a group of their own, after the circles.
struct DiameterGroup {
    std::int64_t micrometres; // the diameter rounded to 0.001 mm, times 1000; 0 for the points
    bool points;              // the group of the points
    std::size_t count;
};
struct Grouping {
    std::vector<DiameterGroup> groups;
    std::vector<std::uint32_t> groupOf; // per candidate, its index into groups
};
Grouping GroupByDiameter(const Drawing& drawing, double millimetresPerUnit);

// The number of candidates on each of the drawing's layers.
std::vector<std::size_t> CountPerLayer(const Drawing& drawing);

// What the operator chose: a flag per diameter group and one per layer.
struct Choice {
    std::vector<bool> groups;
    std::vector<bool> layers;
};
// Every group of circles and every visible layer; the points and hidden layers not.
Choice FirstChoice(const Grouping& grouping, std::span<const Layer> layers);

enum class OriginKind : std::uint8_t {
    Drawing,   // the drawing's own origin
    LowerLeft, // the least X and the least Y of the chosen holes
    Hole,      // the centre of one candidate, chosen or not
};
struct Origin {
    OriginKind kind = OriginKind::Drawing;
    std::size_t hole = 0; // the candidate's index, for OriginKind::Hole
};

enum class Order : std::uint8_t {
    AsDrawn,   // the drawing's order
    Rows,      // by Y upwards, a row's Y within 0.01 mm, each row by X, the direction changing
               // from row to row
    ShortPath, // nearest neighbour from the hole nearest the origin, shortened by 2-opt and or-opt
};

struct Request {
    double millimetresPerUnit = 1;
    Origin origin;
    Order order = Order::AsDrawn;
};

// One line of the list: the position in millimetres from the origin as written, and the
// candidate it came from (the first one drawn of those on it).
struct Position {
    double x;
    double y;
    std::size_t candidate;
};

struct PositionList {
    std::vector<Position> positions; // in the order requested, each position once
    // The origin in millimetres in the drawing's coordinates.
    double originX = 0;
    double originY = 0;
};

PositionList ChoosePositions(const Drawing& drawing, const Grouping& grouping, const Choice& choice,
                             const Request& request);

// "X50.Y-30."
std::string PositionLine(const Position& position);

// The box text of the list: each line followed by CR LF; the empty text for no position.
std::string PositionText(const PositionList& list);

} // namespace dxf
