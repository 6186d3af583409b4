// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "drillpath/ShortPath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

namespace drillpath {

namespace {

double Distance(const Point& a, const Point& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The work done so far, in steps, against the bound; the operator's stop ends it too.
class Budget {
public:
    Budget(const std::atomic<bool>* stop, std::uint64_t limit) : m_stop(stop), m_limit(limit) {}
    void spend(std::uint64_t steps) { m_steps += steps; }
    // Looked at between pieces of work, not within them: the stop flag is shared between
    // threads and costs more than a count.
    bool left() const { return m_steps < m_limit && !stopped(); }
    bool stopped() const { return m_stop && m_stop->load(std::memory_order_relaxed); }

private:
    const std::atomic<bool>* m_stop;
    std::uint64_t m_limit;
    std::uint64_t m_steps = 0;
};

// A k-d tree over the points, split at the median of the wider side down to a few points a
// leaf: its depth and its work stay near n log n however the points spread, where a uniform grid
// sized by the spread puts a dense cluster with a few far holes into one cell. Squared distances
// decide, so that a span beyond a double's range gives infinities, never a cell count out of
// range; ties go to the lowest index, so the answers are the same on every machine.
class KdTree {
public:
    KdTree(std::span<const Point> points, Budget& budget)
        : m_points(points.begin(), points.end()), m_index(points.size()), m_slot(points.size()),
          m_taken(points.size(), false)
    {
        std::iota(m_index.begin(), m_index.end(), 0U);
        m_nodes.reserve(points.size() / 2 + 1); // leaves hold 4 to 8 points
        m_nodes.push_back({});
        build(0, 0, static_cast<std::uint32_t>(points.size()), budget);
        // nth_element leaves the order within a leaf to the standard library.
        for (const Node& node : m_nodes) {
            if (node.children == 0)
                std::sort(m_index.begin() + node.begin, m_index.begin() + node.end);
        }
        budget.spend(m_index.size());
        std::vector<Point> inTreeOrder(points.size());
        for (std::uint32_t slot = 0; slot < m_index.size(); ++slot) {
            inTreeOrder[slot] = m_points[m_index[slot]];
            m_slot[m_index[slot]] = slot;
        }
        m_points = std::move(inTreeOrder);
    }

    void take(std::uint32_t point, Budget& budget)
    {
        const std::uint32_t slot = m_slot[point];
        m_taken[slot] = true;
        // Down to the point's leaf and back up, each node's lowest free index mended.
        std::array<std::uint32_t, 64> path{}; // deeper than a median split of 2^32 points goes
        std::size_t depth = 0;
        std::uint32_t node = 0;
        while (m_nodes[node].children != 0) {
            path[depth++] = node;
            node = m_nodes[node].children;
            if (slot >= m_nodes[node].end)
                ++node;
        }
        Node& leaf = m_nodes[node];
        leaf.minFree = kNone;
        for (std::uint32_t k = leaf.begin; k < leaf.end; ++k) {
            if (!m_taken[k])
                leaf.minFree = std::min(leaf.minFree, m_index[k]);
        }
        budget.spend(2 * depth + leaf.end - leaf.begin);
        while (depth > 0) {
            Node& parent = m_nodes[path[--depth]];
            parent.minFree =
                std::min(m_nodes[parent.children].minFree, m_nodes[parent.children + 1].minFree);
        }
    }

    // The nearest point not taken; the tree must hold one.
    std::uint32_t nearestFree(const Point& from, Budget& budget) const
    {
        Best best{std::numeric_limits<double>::infinity(), kNone};
        nearestFree(0, from, best, budget);
        return best.second;
    }

    // Up to count points nearest to the point, itself left out, nearest first, appended to out.
    void neighbours(std::uint32_t point, std::size_t count, std::vector<std::uint32_t>& out,
                    Budget& budget) const
    {
        m_found.clear();
        neighbours(0, m_slot[point], count, budget);
        for (const auto& [distance, found] : m_found)
            out.push_back(found);
    }

    // The points not taken, leaf by leaf: near points stay near in this order.
    void appendFree(std::vector<std::uint32_t>& out) const
    {
        for (std::uint32_t slot = 0; slot < m_index.size(); ++slot) {
            if (!m_taken[slot])
                out.push_back(m_index[slot]);
        }
    }

private:
    static constexpr std::uint32_t kLeaf = 8;

    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

    // The lowest indices let a node only as near as the best so far be passed by where it
    // cannot win the tie, so that thousands of holes on one place cost no more than one.
    struct Node {
        double minX, minY, maxX, maxY;
        std::uint32_t begin, end; // its points' slots
        std::uint32_t minIndex;   // the lowest index of its points
        std::uint32_t minFree;    // the lowest index of its points not taken; kNone for none
        std::uint32_t children;   // the first of two, one after the other; 0 for a leaf
    };
    // Squared distance, then index: the nearer wins, and of those equally near the lower index.
    using Best = std::pair<double, std::uint32_t>;

    static double SquaredDistance(const Point& a, const Point& b)
    {
        const double dx = a.x - b.x;
        const double dy = a.y - b.y;
        return dx * dx + dy * dy;
    }
    // No more than the squared distance to any point of the node's box; 0 where the difference
    // is not a number (infinite corners), so that such a node is looked into, never passed by.
    static double SquaredDistance(const Point& p, const Node& node)
    {
        const double dx = std::max({0.0, node.minX - p.x, p.x - node.maxX});
        const double dy = std::max({0.0, node.minY - p.y, p.y - node.maxY});
        return dx * dx + dy * dy;
    }

    // m_index from begin to end is still in the original numbering while building.
    void build(std::uint32_t node, std::uint32_t begin, std::uint32_t end, Budget& budget)
    {
        const Point& any = m_points[m_index[begin]];
        Node box{any.x, any.y, any.x, any.y, begin, end, kNone, kNone, 0};
        for (std::uint32_t k = begin; k < end; ++k) {
            const Point& p = m_points[m_index[k]];
            box.minIndex = std::min(box.minIndex, m_index[k]);
            box.minX = std::min(box.minX, p.x);
            box.minY = std::min(box.minY, p.y);
            box.maxX = std::max(box.maxX, p.x);
            box.maxY = std::max(box.maxY, p.y);
        }
        box.minFree = box.minIndex;
        budget.spend(end - begin);
        if (end - begin > kLeaf) {
            const bool alongX = box.maxX - box.minX >= box.maxY - box.minY;
            const std::uint32_t middle = begin + (end - begin) / 2;
            // By coordinate, then index: a total order, so equal coordinates split the same way
            // on every standard library.
            std::nth_element(m_index.begin() + begin, m_index.begin() + middle,
                             m_index.begin() + end, [&](std::uint32_t a, std::uint32_t b) {
                                 const double ca = alongX ? m_points[a].x : m_points[a].y;
                                 const double cb = alongX ? m_points[b].x : m_points[b].y;
                                 return ca < cb || (ca == cb && a < b);
                             });
            budget.spend(2 * static_cast<std::uint64_t>(end - begin));
            box.children = static_cast<std::uint32_t>(m_nodes.size());
            m_nodes.push_back({});
            m_nodes.push_back({});
            build(box.children, begin, middle, budget);
            build(box.children + 1, middle, end, budget);
        }
        m_nodes[node] = box;
    }

    // The node's two children, the one whose box is nearer to the point first: the search that
    // looks there first finds a near point early and passes more nodes by.
    std::array<std::uint32_t, 2> childrenNearerFirst(const Node& node, const Point& from) const
    {
        const std::uint32_t left = node.children;
        if (SquaredDistance(from, m_nodes[left]) <= SquaredDistance(from, m_nodes[left + 1]))
            return {left, left + 1};
        return {left + 1, left};
    }

    void nearestFree(std::uint32_t index, const Point& from, Best& best, Budget& budget) const
    {
        const Node& node = m_nodes[index];
        budget.spend(1);
        if (node.minFree == kNone || Best{SquaredDistance(from, node), node.minFree} >= best)
            return;
        if (node.children == 0) {
            for (std::uint32_t slot = node.begin; slot < node.end; ++slot) {
                if (m_taken[slot])
                    continue;
                best = std::min(best, Best{SquaredDistance(from, m_points[slot]), m_index[slot]});
            }
            budget.spend(node.end - node.begin);
            return;
        }
        for (const std::uint32_t child : childrenNearerFirst(node, from))
            nearestFree(child, from, best, budget);
    }

    // m_found holds the nearest so far, nearest first.
    void neighbours(std::uint32_t index, std::uint32_t self, std::size_t count,
                    Budget& budget) const
    {
        const Node& node = m_nodes[index];
        const Point& from = m_points[self];
        budget.spend(1);
        if (m_found.size() == count &&
            Best{SquaredDistance(from, node), node.minIndex} >= m_found.back())
            return;
        if (node.children == 0) {
            for (std::uint32_t slot = node.begin; slot < node.end; ++slot) {
                if (slot == self)
                    continue;
                const Best found{SquaredDistance(from, m_points[slot]), m_index[slot]};
                if (m_found.size() == count && found >= m_found.back())
                    continue;
                if (m_found.size() == count)
                    m_found.pop_back();
                m_found.insert(std::upper_bound(m_found.begin(), m_found.end(), found), found);
            }
            budget.spend(node.end - node.begin);
            return;
        }
        for (const std::uint32_t child : childrenNearerFirst(node, from))
            neighbours(child, self, count, budget);
    }

    std::vector<Point> m_points;        // in slot order once built
    std::vector<std::uint32_t> m_index; // per slot, the point's index
    std::vector<std::uint32_t> m_slot;  // per point, its slot
    std::vector<bool> m_taken;          // per slot
    std::vector<Node> m_nodes;          // the root first
    mutable std::vector<Best> m_found;  // neighbours' room
};

constexpr std::size_t kNeighbours = 8;
// A move that would reverse more of the path is left out: on a path of a hundred thousand
// holes a few long reversals would take all the steps, and the moves that matter join holes
// that the nearest-neighbour path already passes close together.
constexpr std::size_t kLongestReversal = 1000;
// Less than this is no shorter: rounding, not a better path.
constexpr double kLeastGain = 1e-7; // mm

// The point nearest to `from`, the lowest index of those equally near.
std::uint32_t Nearest(std::span<const Point> points, const Point& from)
{
    std::uint32_t nearest = 0;
    for (std::uint32_t i = 1; i < points.size(); ++i) {
        if (Distance(points[i], from) < Distance(points[nearest], from))
            nearest = i;
    }
    return nearest;
}

// The order of the points from the first, each time to the nearest one left. Where the steps run
// out first, the points left follow in the tree's order.
std::vector<std::uint32_t> NearestNeighbourPath(std::span<const Point> points, KdTree& tree,
                                                std::uint32_t first, Budget& budget)
{
    std::vector<std::uint32_t> path;
    path.reserve(points.size());
    std::uint32_t at = first;
    for (;;) {
        path.push_back(at);
        tree.take(at, budget);
        if (path.size() == points.size())
            break;
        if (!budget.left()) {
            tree.appendFree(path);
            break;
        }
        at = tree.nearestFree(points[at], budget);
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
void Shorten(std::span<const Point> points, const KdTree& tree, std::vector<std::uint32_t>& path,
             Budget& budget)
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
    for (std::uint32_t i = 0; i < n; ++i) {
        if (!budget.left())
            return;
        tree.neighbours(i, kNeighbours, near, budget);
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
        budget.spend(length);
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
        budget.spend(swaps);
        return true;
    };

    // A 2-opt move joining a to c, or a moved to beside c (an or-opt move of one point).
    const auto improve = [&](std::uint32_t a) {
        for (const bool forward : {true, false}) {
            for (std::size_t k = first[a]; k < first[a + 1]; ++k) {
                const std::uint32_t c = near[k];
                budget.spend(1);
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
        const std::uint32_t prior = previous(a);
        const std::uint32_t following = next(a);
        if (fixed(prior, a) || fixed(a, following))
            return;
        for (std::size_t k = first[a]; k < first[a + 1]; ++k) {
            for (const bool after : {true, false}) {
                budget.spend(1);
                // Between c and d, d following c.
                const std::uint32_t c = after ? near[k] : previous(near[k]);
                const std::uint32_t d = next(c);
                if (c == a || d == a || fixed(c, d))
                    continue;
                const double gain = distance(prior, a) + distance(a, following) + distance(c, d) -
                                    distance(prior, following) - distance(c, a) - distance(a, d);
                if (gain > kLeastGain && relocate(a, c)) {
                    for (const std::uint32_t node : {a, prior, following, c, d})
                        look(node);
                    return;
                }
            }
        }
    };

    for (std::size_t head = 0; head < queue.size() && budget.left(); ++head) {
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

std::vector<std::uint32_t> ShortPath(std::span<const Point> points, Point from,
                                     const std::atomic<bool>* stop, std::uint64_t steps)
{
    // A coordinate that is not a number would leave the tree's order undefined.
    std::vector<Point> sound(points.begin(), points.end());
    for (Point& p : sound) {
        p.x = std::isnan(p.x) ? 0 : p.x;
        p.y = std::isnan(p.y) ? 0 : p.y;
    }
    if (sound.empty())
        return {};
    const std::uint32_t first = Nearest(sound, from);
    if (sound.size() < 3) {
        std::vector<std::uint32_t> path{first};
        if (sound.size() == 2)
            path.push_back(1 - first);
        return path;
    }
    Budget budget(stop, steps);
    KdTree tree(sound, budget);
    std::vector<std::uint32_t> path = NearestNeighbourPath(sound, tree, first, budget);
    Shorten(sound, tree, path, budget);
    if (budget.stopped())
        return {};
    return path;
}

} // namespace drillpath
