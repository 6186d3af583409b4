// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "drillpath/ShortPath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace drillpath {

namespace {

double Distance(const Point& a, const Point& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// A uniform grid over the points, about two to a cell, to find near points without looking at
// all of them.
class Grid {
public:
    explicit Grid(std::span<const Point> points) : m_points(points)
    {
        double minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
        for (const Point& p : points) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        const double n = static_cast<double>(points.size());
        const double width = maxX - minX;
        const double height = maxY - minY;
        // Points along a line would crowd into a few cells of a grid sized by area alone.
        m_side = std::max({std::sqrt(width * height * 2 / n), std::max(width, height) * 2 / n,
                           std::numeric_limits<double>::min()});
        m_minX = minX;
        m_minY = minY;
        m_columns = static_cast<int>(width / m_side) + 1;
        m_rows = static_cast<int>(height / m_side) + 1;
        const auto cells = static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows);
        m_start.assign(cells + 1, 0);
        m_cellOf.resize(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            m_cellOf[i] = cellIndex(column(points[i].x), row(points[i].y));
            ++m_start[m_cellOf[i] + 1];
        }
        std::partial_sum(m_start.begin(), m_start.end(), m_start.begin());
        m_members.resize(points.size());
        std::vector<std::size_t> next(m_start.begin(), m_start.end() - 1);
        for (std::size_t i = 0; i < points.size(); ++i)
            m_members[next[m_cellOf[i]]++] = static_cast<std::uint32_t>(i);
        m_alive.assign(cells, 0);
        for (std::size_t c = 0; c < cells; ++c)
            m_alive[c] = static_cast<std::uint32_t>(m_start[c + 1] - m_start[c]);
        m_taken.assign(points.size(), false);
    }

    void take(std::size_t point)
    {
        m_taken[point] = true;
        --m_alive[m_cellOf[point]];
    }

    // The nearest point not taken, lowest index on a tie; the grid must hold one.
    std::size_t nearestFree(const Point& from) const
    {
        std::size_t best = 0;
        double bestDistance = std::numeric_limits<double>::infinity();
        const int c0 = column(from.x);
        const int r0 = row(from.y);
        for (int ring = 0;; ++ring) {
            if (nearest(from, ring) > bestDistance)
                break;
            forRing(c0, r0, ring, [&](std::size_t cell) {
                if (m_alive[cell] == 0)
                    return;
                for (std::size_t k = m_start[cell]; k < m_start[cell + 1]; ++k) {
                    const std::uint32_t p = m_members[k];
                    if (m_taken[p])
                        continue;
                    const double d = Distance(from, m_points[p]);
                    if (d < bestDistance || (d == bestDistance && p < best)) {
                        best = p;
                        bestDistance = d;
                    }
                }
            });
        }
        return best;
    }

    // Up to count points nearest to the point, itself left out, nearest first, appended to out.
    void neighbours(std::size_t point, std::size_t count, std::vector<std::uint32_t>& out) const
    {
        m_found.clear();
        const Point& from = m_points[point];
        const int c0 = column(from.x);
        const int r0 = row(from.y);
        const int maxRing = std::max(m_columns, m_rows);
        for (int ring = 0; ring <= maxRing; ++ring) {
            if (m_found.size() >= count) {
                std::nth_element(m_found.begin(),
                                 m_found.begin() + static_cast<std::ptrdiff_t>(count - 1),
                                 m_found.end());
                if (nearest(from, ring) > m_found[count - 1].first)
                    break;
            }
            forRing(c0, r0, ring, [&](std::size_t cell) {
                for (std::size_t k = m_start[cell]; k < m_start[cell + 1]; ++k) {
                    const std::uint32_t p = m_members[k];
                    if (p != point)
                        m_found.emplace_back(Distance(from, m_points[p]), p);
                }
            });
        }
        const std::size_t kept = std::min(count, m_found.size());
        std::partial_sort(m_found.begin(), m_found.begin() + static_cast<std::ptrdiff_t>(kept),
                          m_found.end());
        for (std::size_t k = 0; k < kept; ++k)
            out.push_back(m_found[k].second);
    }

private:
    // How near to the point, in its cell, a point of a cell of the ring or a later one can lie.
    double nearest(const Point& from, int ring) const
    {
        if (ring == 0)
            return 0;
        const double x = from.x - m_minX - column(from.x) * m_side;
        const double y = from.y - m_minY - row(from.y) * m_side;
        const double border = std::max(0.0, std::min({x, m_side - x, y, m_side - y}));
        return (ring - 1) * m_side + border;
    }

    int column(double x) const
    {
        return std::clamp(static_cast<int>((x - m_minX) / m_side), 0, m_columns - 1);
    }
    int row(double y) const
    {
        return std::clamp(static_cast<int>((y - m_minY) / m_side), 0, m_rows - 1);
    }
    std::size_t cellIndex(int c, int r) const
    {
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(m_columns) +
               static_cast<std::size_t>(c);
    }

    // The cells at Chebyshev distance ring from (c0, r0) that lie in the grid.
    template <class Visit> void forRing(int c0, int r0, int ring, Visit visit) const
    {
        const auto inside = [this](int c, int r) {
            return c >= 0 && c < m_columns && r >= 0 && r < m_rows;
        };
        if (ring == 0) {
            visit(cellIndex(c0, r0));
            return;
        }
        for (int c = c0 - ring; c <= c0 + ring; ++c) {
            if (inside(c, r0 - ring))
                visit(cellIndex(c, r0 - ring));
            if (inside(c, r0 + ring))
                visit(cellIndex(c, r0 + ring));
        }
        for (int r = r0 - ring + 1; r <= r0 + ring - 1; ++r) {
            if (inside(c0 - ring, r))
                visit(cellIndex(c0 - ring, r));
            if (inside(c0 + ring, r))
                visit(cellIndex(c0 + ring, r));
        }
    }

    std::span<const Point> m_points;
    double m_side = 1;
    double m_minX = 0;
    double m_minY = 0;
    int m_columns = 1;
    int m_rows = 1;
    std::vector<std::size_t> m_start;     // per cell, its first member; one more at the end
    std::vector<std::uint32_t> m_members; // the points, cell by cell
    std::vector<std::size_t> m_cellOf;
    std::vector<std::uint32_t> m_alive; // per cell, its points not taken
    std::vector<bool> m_taken;
    mutable std::vector<std::pair<double, std::uint32_t>> m_found; // neighbours' room
};

constexpr std::size_t kNeighbours = 8;
// A move that would reverse more of the path is left out: on a path of a hundred thousand
// holes a few long reversals would take all the steps, and the moves that matter join holes
// that the nearest-neighbour path already passes close together.
constexpr std::size_t kLongestReversal = 1000;
// Less than this is no shorter: rounding, not a better path.
constexpr double kLeastGain = 1e-7; // mm

// The order of the points from the one nearest to `from`, each time to the nearest one left.
std::vector<std::uint32_t> NearestNeighbourPath(std::span<const Point> points, Grid& grid,
                                                Point from)
{
    std::vector<std::uint32_t> path;
    path.reserve(points.size());
    std::size_t at = grid.nearestFree(from);
    for (;;) {
        path.push_back(static_cast<std::uint32_t>(at));
        grid.take(at);
        if (path.size() == points.size())
            break;
        at = grid.nearestFree(points[at]);
    }
    return path;
}

// 2-opt and or-opt on the open path with its first point fixed. The path is closed into a ring
// through one more node, the end, at no distance from every point; its edge to the first point
// never goes. A move replaces two edges (a, b) and (c, d) by (a, c) and (b, d), reversing the
// shorter side of the ring between them, and is looked at only where c is one of a's nearest
// neighbours; where none shortens the path, a alone is moved to beside one of its neighbours.
// Points whose edges changed are looked at again, until no move shortens the path or the steps run
// out.
void Shorten(std::span<const Point> points, const Grid& grid, std::vector<std::uint32_t>& path)
{
    const std::size_t n = path.size();
    const std::size_t ringSize = n + 1;
    const auto end = static_cast<std::uint32_t>(n);
    const std::uint32_t start = path[0];
    std::vector<std::uint32_t> ring = path;
    ring.push_back(end);
    std::vector<std::size_t> at(ringSize);
    for (std::size_t i = 0; i < ringSize; ++i)
        at[ring[i]] = i;
    // The neighbours of point i from first[i] to first[i + 1].
    std::vector<std::uint32_t> near;
    near.reserve(n * kNeighbours);
    std::vector<std::size_t> first(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        grid.neighbours(i, kNeighbours, near);
        first[i + 1] = near.size();
    }

    const auto next = [&](std::uint32_t node) { return ring[(at[node] + 1) % ringSize]; };
    const auto previous = [&](std::uint32_t node) {
        return ring[(at[node] + ringSize - 1) % ringSize];
    };
    const auto distance = [&](std::uint32_t a, std::uint32_t b) {
        return a == end || b == end ? 0.0 : Distance(points[a], points[b]);
    };
    const auto fixed = [&](std::uint32_t a, std::uint32_t b) {
        return (a == end && b == start) || (a == start && b == end);
    };
    std::uint64_t steps = 0;
    // The ring from node `from` onwards to node `to` reversed, or the rest of it, whichever is
    // shorter: the same edges either way. False, with nothing changed, where both are longer
    // than kLongestReversal.
    const auto reverse = [&](std::uint32_t from, std::uint32_t to) {
        std::size_t i = at[from];
        std::size_t j = at[to];
        std::size_t length = (j + ringSize - i) % ringSize + 1;
        if (2 * length > ringSize) {
            const std::size_t rest = ringSize - length;
            i = (j + 1) % ringSize;
            j = (i + rest + ringSize - 1) % ringSize;
            length = rest;
        }
        if (length > kLongestReversal)
            return false;
        for (std::size_t k = 0; k < length / 2; ++k) {
            std::swap(ring[i], ring[j]);
            at[ring[i]] = i;
            at[ring[j]] = j;
            i = (i + 1) % ringSize;
            j = (j + ringSize - 1) % ringSize;
        }
        steps += length;
        return true;
    };

    std::vector<std::uint32_t> queue(path.begin(), path.end());
    std::vector<bool> queued(n, true);
    const auto look = [&](std::uint32_t node) {
        if (node != end && !queued[node]) {
            queued[node] = true;
            queue.push_back(node);
        }
    };
    // Moves point a to between c and next(c), one place at a time the shorter way round.
    const auto relocate = [&](std::uint32_t a, std::uint32_t c) {
        const std::size_t forwardSwaps = (at[c] + ringSize - at[a]) % ringSize;
        const std::size_t backwardSwaps = (at[a] + ringSize - at[c]) % ringSize - 1;
        const bool forward = forwardSwaps <= backwardSwaps;
        const std::size_t swaps = forward ? forwardSwaps : backwardSwaps;
        if (swaps > kLongestReversal)
            return false;
        std::size_t i = at[a];
        for (std::size_t k = 0; k < swaps; ++k) {
            const std::size_t j = forward ? (i + 1) % ringSize : (i + ringSize - 1) % ringSize;
            std::swap(ring[i], ring[j]);
            at[ring[i]] = i;
            at[ring[j]] = j;
            i = j;
        }
        steps += swaps;
        return true;
    };

    // A 2-opt move joining a to c, or a moved to beside c (an or-opt move of one point).
    const auto improve = [&](std::uint32_t a) {
        for (const bool forward : {true, false}) {
            for (std::size_t k = first[a]; k < first[a + 1]; ++k) {
                const std::uint32_t c = near[k];
                ++steps;
                const std::uint32_t b = forward ? next(a) : previous(a);
                const std::uint32_t d = forward ? next(c) : previous(c);
                if (c == b || d == a || fixed(a, b) || fixed(c, d))
                    continue;
                const double gain =
                    distance(a, b) + distance(c, d) - distance(a, c) - distance(b, d);
                if (gain > kLeastGain && (forward ? reverse(b, c) : reverse(a, d))) {
                    for (const std::uint32_t node : {a, b, c, d})
                        look(node);
                    return;
                }
            }
        }
        const std::uint32_t p = previous(a);
        const std::uint32_t n = next(a);
        if (fixed(p, a) || fixed(a, n))
            return;
        for (std::size_t k = first[a]; k < first[a + 1]; ++k) {
            for (const bool after : {true, false}) {
                ++steps;
                // Between c and d, d following c.
                const std::uint32_t c = after ? near[k] : previous(near[k]);
                const std::uint32_t d = next(c);
                if (c == a || d == a || fixed(c, d))
                    continue;
                const double gain = distance(p, a) + distance(a, n) + distance(c, d) -
                                    distance(p, n) - distance(c, a) - distance(a, d);
                if (gain > kLeastGain && relocate(a, c)) {
                    for (const std::uint32_t node : {a, p, n, c, d})
                        look(node);
                    return;
                }
            }
        }
    };

    for (std::size_t head = 0; head < queue.size() && steps < kShortPathSteps; ++head) {
        const std::uint32_t a = queue[head];
        queued[a] = false;
        improve(a);
    }

    // Read from the first point away from the end node.
    const std::size_t startAt = at[start];
    const bool forward = ring[(startAt + ringSize - 1) % ringSize] == end;
    for (std::size_t k = 0; k < n; ++k)
        path[k] = ring[(forward ? startAt + k : startAt + ringSize - k) % ringSize];
}

} // namespace

std::vector<std::uint32_t> ShortPath(std::span<const Point> points, Point from)
{
    if (points.size() < 3) {
        std::vector<std::uint32_t> path(points.size());
        std::iota(path.begin(), path.end(), 0U);
        if (points.size() == 2 &&
            std::hypot(points[1].x - from.x, points[1].y - from.y) <
                std::hypot(points[0].x - from.x, points[0].y - from.y))
            std::swap(path[0], path[1]);
        return path;
    }
    Grid grid(points);
    std::vector<std::uint32_t> path = NearestNeighbourPath(points, grid, from);
    Shorten(points, grid, path);
    return path;
}

} // namespace drillpath
