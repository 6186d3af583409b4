// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "dxf/Positions.h"

#include "drillpath/ShortPath.h"
#include "nc/Millimetres.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace dxf {

namespace {

// The diameter to 0.001 mm, as the lines round their coordinates.
std::int64_t Micrometres(double millimetres)
{
    constexpr double kLargest = 9e15; // well inside std::int64_t
    return static_cast<std::int64_t>(std::clamp(nc::Thousandths(millimetres), -kLargest, kLargest));
}

// Holes whose Y differ by less than this are one row: a pattern drawn rotated, or scaled, leaves
// its rows' Y a hair apart, on both sides of a rounding.
constexpr double kRowTolerance = 0.01; // mm

// Rows upwards, the first from left to right, the next back, and so on. A row is every hole
// within kRowTolerance above its lowest one, written with the median of their Y; holes that
// meet on one position so are written once, for the first one drawn.
void SortInRows(std::vector<Position>& positions)
{
    std::stable_sort(positions.begin(), positions.end(),
                     [](const Position& a, const Position& b) { return a.y < b.y; });
    std::vector<Position> rows;
    rows.reserve(positions.size());
    bool backwards = false;
    for (auto row = positions.begin(); row != positions.end();) {
        const auto end = std::find_if(row, positions.end(), [low = row->y](const Position& p) {
            return p.y - low > kRowTolerance;
        });
        const double y = row[(end - row) / 2].y;
        std::sort(row, end, [](const Position& a, const Position& b) {
            return a.x != b.x ? a.x < b.x : a.candidate < b.candidate;
        });
        const std::size_t first = rows.size();
        for (auto p = row; p != end; ++p) {
            if (p == row || p->x != p[-1].x)
                rows.push_back({p->x, y, p->candidate});
        }
        if (backwards)
            std::reverse(rows.begin() + static_cast<std::ptrdiff_t>(first), rows.end());
        backwards = !backwards;
        row = end;
    }
    positions = std::move(rows);
}

// A group's key: the diameter in micrometres, or for the points one above any, to sort last.
constexpr std::int64_t kPointsKey = std::numeric_limits<std::int64_t>::max();

} // namespace

Grouping GroupByDiameter(const Drawing& drawing, double millimetresPerUnit)
{
    const std::vector<Candidate>& candidates = drawing.candidates;
    const auto key = [&](const Candidate& c) {
        const CandidateKind& kind = drawing.kinds[c.kind];
        return kind.point ? kPointsKey : Micrometres(kind.diameter * millimetresPerUnit);
    };
    // The distinct keys, sorted. Drawings draw runs of one diameter: a key like the one before
    // is not kept twice, which spares the memory of the many.
    std::vector<std::int64_t> distinct;
    for (const Candidate& c : candidates) {
        if (const std::int64_t k = key(c); distinct.empty() || distinct.back() != k)
            distinct.push_back(k);
    }
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    distinct.shrink_to_fit();

    Grouping grouping;
    grouping.groups.reserve(distinct.size());
    for (const std::int64_t k : distinct)
        grouping.groups.push_back({k == kPointsKey ? 0 : k, k == kPointsKey, 0});
    grouping.groupOf.resize(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const auto group = static_cast<std::uint32_t>(
            std::lower_bound(distinct.begin(), distinct.end(), key(candidates[i])) -
            distinct.begin());
        grouping.groupOf[i] = group;
        ++grouping.groups[group].count;
    }
    return grouping;
}

std::vector<std::size_t> CountPerLayer(const Drawing& drawing)
{
    std::vector<std::size_t> counts(drawing.layers.size(), 0);
    for (const Candidate& c : drawing.candidates) {
        if (const std::uint32_t layer = drawing.kinds[c.kind].layer; layer < counts.size())
            ++counts[layer];
    }
    return counts;
}

Choice FirstChoice(const Grouping& grouping, std::span<const Layer> layers)
{
    Choice choice;
    for (const DiameterGroup& group : grouping.groups)
        choice.groups.push_back(!group.points);
    for (const Layer& layer : layers)
        choice.layers.push_back(layer.visible);
    return choice;
}

PositionList ChoosePositions(const Drawing& drawing, const Grouping& grouping, const Choice& choice,
                             const Request& request)
{
    const std::vector<Candidate>& candidates = drawing.candidates;
    const double scale = request.millimetresPerUnit;
    const auto chosen = [&](std::size_t i) {
        const std::uint32_t layer = drawing.kinds[candidates[i].kind].layer;
        return choice.groups[grouping.groupOf[i]] &&
               (layer >= choice.layers.size() || choice.layers[layer]);
    };

    PositionList list;
    switch (request.origin.kind) {
    case OriginKind::Drawing:
        break;
    case OriginKind::LowerLeft: {
        bool any = false;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (!chosen(i))
                continue;
            const double x = candidates[i].x * scale;
            const double y = candidates[i].y * scale;
            list.originX = any ? std::min(list.originX, x) : x;
            list.originY = any ? std::min(list.originY, y) : y;
            any = true;
        }
        break;
    }
    case OriginKind::Hole:
        if (request.origin.hole < candidates.size()) {
            list.originX = candidates[request.origin.hole].x * scale;
            list.originY = candidates[request.origin.hole].y * scale;
        }
        break;
    }

    // Each position once, for the first candidate drawn on it: the positions in thousandths, in
    // the order drawn; in an index of them sorted by position, then by the order drawn, all but
    // the first of each run go.
    std::vector<Position>& positions = list.positions;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (chosen(i))
            positions.push_back({nc::Thousandths(candidates[i].x * scale - list.originX),
                                 nc::Thousandths(candidates[i].y * scale - list.originY), i});
    }
    {
        const auto place = [&](std::size_t k) { return std::pair(positions[k].x, positions[k].y); };
        std::vector<std::size_t> byPosition(positions.size());
        std::iota(byPosition.begin(), byPosition.end(), std::size_t{0});
        std::sort(byPosition.begin(), byPosition.end(), [&](std::size_t a, std::size_t b) {
            return std::pair(place(a), a) < std::pair(place(b), b);
        });
        std::vector<bool> again(positions.size(), false);
        for (std::size_t k = 1; k < byPosition.size(); ++k)
            again[byPosition[k]] = place(byPosition[k]) == place(byPosition[k - 1]);
        std::size_t kept = 0;
        for (std::size_t k = 0; k < positions.size(); ++k) {
            if (!again[k])
                positions[kept++] = {positions[k].x / 1000, positions[k].y / 1000,
                                     positions[k].candidate};
        }
        positions.resize(kept);
        positions.shrink_to_fit();
    }

    switch (request.order) {
    case Order::AsDrawn:
        break;
    case Order::Rows:
        SortInRows(list.positions);
        break;
    case Order::ShortPath: {
        std::vector<drillpath::Point> points;
        points.reserve(list.positions.size());
        for (const Position& p : list.positions)
            points.push_back({p.x, p.y});
        const std::vector<std::uint32_t> path = drillpath::ShortPath(points, {0, 0});
        std::vector<Position> ordered;
        ordered.reserve(path.size());
        for (const std::uint32_t i : path)
            ordered.push_back(list.positions[i]);
        list.positions = std::move(ordered);
        break;
    }
    }
    return list;
}

std::string PositionLine(const Position& position)
{
    return nc::PositionLine(position.x, position.y);
}

std::string PositionText(const PositionList& list)
{
    std::string text;
    for (const Position& position : list.positions) {
        text += PositionLine(position);
        text += "\r\n";
    }
    return text;
}

} // namespace dxf
