// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// Sets of holes for the tests and the benchmark of the drilling order, drawn by a small
// generator of their own so that every machine and standard library draws the same holes.

#include "drillpath/ShortPath.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace drillpath::testing {

class Draw {
public:
    explicit Draw(std::uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ULL + 1) {}
    // Uniform in [0, 1).
    double next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(m_state >> 11) * 0x1.0p-53;
    }

private:
    std::uint64_t m_state;
};

// n holes uniform over a square plate of side millimetres.
inline std::vector<Point> Uniform(std::size_t n, std::uint64_t seed, double side = 1000)
{
    Draw draw(seed);
    std::vector<Point> points(n);
    for (Point& p : points) {
        p.x = draw.next() * side;
        p.y = draw.next() * side;
    }
    return points;
}

// n holes in clusters of about perCluster around centres uniform over a 1000 mm plate, each
// cluster about a dozen millimetres across: the hole patterns of flanges and connector plates.
inline std::vector<Point> Clustered(std::size_t n, std::uint64_t seed, std::size_t perCluster = 50)
{
    Draw draw(seed);
    std::vector<Point> points(n);
    Point centre{};
    for (std::size_t i = 0; i < n; ++i) {
        if (i % perCluster == 0)
            centre = {draw.next() * 1000, draw.next() * 1000};
        // Three uniforms summed: near a normal distribution, and the same on every machine.
        const double dx = draw.next() + draw.next() + draw.next() - 1.5;
        const double dy = draw.next() + draw.next() + draw.next() - 1.5;
        points[i] = {centre.x + dx * 4, centre.y + dy * 4};
    }
    return points;
}

// A plate of columns x rows holes at pitch millimetres, about one in missingOneIn left out,
// drawn row by row.
inline std::vector<Point> Plate(int columns, int rows, double pitch, std::uint64_t seed,
                                int missingOneIn = 20)
{
    Draw draw(seed);
    std::vector<Point> points;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (draw.next() * missingOneIn >= 1)
                points.push_back({c * pitch, r * pitch});
        }
    }
    return points;
}

// A dense square of side x side holes at pitch millimetres with two holes far away, at
// far millimetres to the right and above: the spread that a uniform grid cannot cover.
inline std::vector<Point> DenseWithTwoFar(int side, double pitch, double far)
{
    std::vector<Point> points;
    points.reserve(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) + 2);
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c)
            points.push_back({c * pitch, r * pitch});
    }
    points.push_back({far, 0});
    points.push_back({0, far});
    return points;
}

// The length of the open path through the points in the order given.
inline double PathLength(const std::vector<Point>& points, const std::vector<std::uint32_t>& order)
{
    double length = 0;
    for (std::size_t k = 1; k < order.size(); ++k) {
        const Point& a = points[order[k - 1]];
        const Point& b = points[order[k]];
        length += std::hypot(a.x - b.x, a.y - b.y);
    }
    return length;
}

} // namespace drillpath::testing
