// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "dxf/Positions.h"

#include "drillpath/ShortPath.h"
#include "nc/Millimetres.h"

#include <algorithm>
#include <cmath>

namespace dxf {

namespace {

// The diameter to 0.001 mm, as the lines round their coordinates.
std::int64_t Micrometres(double millimetres)
{
    constexpr double kLargest = 9e15; // well inside std::int64_t
    return static_cast<std::int64_t>(std::clamp(nc::Thousandths(millimetres), -kLargest, kLargest));
}

// Rows of equal Y upwards, the first from left to right, the next back, and so on.
void SortInRows(std::vector<Position>& positions)
{
    std::stable_sort(positions.begin(), positions.end(), [](const Position& a, const Position& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    bool backwards = false;
    for (auto row = positions.begin(); row != positions.end();) {
        const auto end = std::find_if(row, positions.end(),
                                      [y = row->y](const Position& p) { return p.y != y; });
        if (backwards)
            std::reverse(row, end);
        backwards = !backwards;
        row = end;
    }
}

} // namespace

Grouping GroupByDiameter(std::span<const Candidate> candidates, double millimetresPerUnit)
{
    // (points, micrometres) of each candidate, sorted and made unique.
    std::vector<std::pair<bool, std::int64_t>> keys(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& c = candidates[i];
        keys[i] = {c.point, c.point ? 0 : Micrometres(c.diameter * millimetresPerUnit)};
    }
    std::vector<std::pair<bool, std::int64_t>> distinct = keys;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());

    Grouping grouping;
    grouping.groups.reserve(distinct.size());
    for (const auto& [points, micrometres] : distinct)
        grouping.groups.push_back({micrometres, points, 0});
    grouping.groupOf.resize(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const auto group = static_cast<std::uint32_t>(
            std::lower_bound(distinct.begin(), distinct.end(), keys[i]) - distinct.begin());
        grouping.groupOf[i] = group;
        ++grouping.groups[group].count;
    }
    return grouping;
}

std::vector<std::size_t> CountPerLayer(std::span<const Candidate> candidates,
                                       std::size_t layerCount)
{
    std::vector<std::size_t> counts(layerCount, 0);
    for (const Candidate& c : candidates) {
        if (c.layer < layerCount)
            ++counts[c.layer];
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

PositionList ChoosePositions(std::span<const Candidate> candidates, const Grouping& grouping,
                             const Choice& choice, const Request& request)
{
    const double scale = request.millimetresPerUnit;
    const auto chosen = [&](std::size_t i) {
        const std::uint32_t layer = candidates[i].layer;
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

    // Each position once, for the first candidate drawn on it: sorted by position, then by
    // candidate, the first of each run is kept.
    struct Key {
        double x, y;
        std::size_t candidate;
        auto operator<=>(const Key&) const = default;
    };
    std::vector<Key> keys;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (chosen(i))
            keys.push_back({nc::Thousandths(candidates[i].x * scale - list.originX),
                            nc::Thousandths(candidates[i].y * scale - list.originY), i});
    }
    std::vector<Key> byPosition = keys;
    std::sort(byPosition.begin(), byPosition.end());
    std::vector<bool> first(candidates.size(), false);
    for (std::size_t k = 0; k < byPosition.size(); ++k) {
        if (k == 0 || byPosition[k].x != byPosition[k - 1].x ||
            byPosition[k].y != byPosition[k - 1].y)
            first[byPosition[k].candidate] = true;
    }
    for (const Key& key : keys) {
        if (first[key.candidate])
            list.positions.push_back({key.x / 1000, key.y / 1000, key.candidate});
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
    // Appended, not "X" + ...: GCC 12 for mingw takes a literal before a temporary for an overlap.
    std::string line = "X";
    line += nc::MillimetreText(position.x);
    line += 'Y';
    line += nc::MillimetreText(position.y);
    return line;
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
