// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// The order in which a drill visits a set of holes: a short open path, found by nearest
// neighbour and shortened by 2-opt and or-opt. Stateless, standard library only, and
// deterministic: the work is bounded by a count of steps, never by the clock, so the same holes
// give the same order on every machine. Both the DXF import and the position box use it.
//
// ShortPath({{50, 5}, {10, 5}, {30, 5}}, {0, 0}) gives {1, 2, 0}: from (10, 5) to (30, 5) to
// (50, 5).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace drillpath {

struct Point {
    double x;
    double y;
};

// The work stops after this many steps, so that the result does not depend on the machine's
// speed: a step is a node of the search tree or a hole looked at, a move looked at or a hole
// moved by a reversal. Where the nearest-neighbour path itself runs out of steps, the holes left
// follow in the tree's order, near holes together, and nothing is shortened.
inline constexpr std::uint64_t kShortPathSteps = 60'000'000;

// The indices of the points in the order to visit them, each once, starting at the point
// nearest to `from` (the lowest index of those equally near). A coordinate that is not a number
// counts as 0. Once *stop turns true (set by another thread) the work ends soon and the result
// is empty. steps is kShortPathSteps but in tests of what a smaller bound does.
std::vector<std::uint32_t> ShortPath(std::span<const Point> points, Point from,
                                     const std::atomic<bool>* stop = nullptr,
                                     std::uint64_t steps = kShortPathSteps);

} // namespace drillpath
