// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "nc/MachiningTime.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>

namespace nc {

namespace {

constexpr double kStandardGravity = 9806.65; // mm/s²
// A depth that a whole number of pecks reaches, as a control counting in 0.001 mm finds it, is
// reached by that number even where doubles leave a trace of a peck more.
constexpr double kSameDepth = 1e-6; // mm

using Level = std::optional<double>; // a Z that the program may not have told

struct Axis {
    double at = 0; // as the reading has it, known or not
    bool known = false;
};

// Distances and seconds of some moves of one kind.
struct Moves {
    double millimetres = 0;
    double seconds = 0;

    Moves& operator+=(const Moves& other)
    {
        millimetres += other.millimetres;
        seconds += other.seconds;
        return *this;
    }
};

// The moves first, first + step, ... (count of them), each from rest to rest: those long enough
// to reach full speed add up in one step, since their time is linear in their length; the short
// ones, at most v²/a / step of them, one by one. Without a rate only the length counts.
Moves Series(double first, double step, double count, double rate, double accelerationG)
{
    Moves moves;
    if (count <= 0)
        return moves;
    if (step == 0) {
        // G73's retracts and the pecks of one length: however many, one move's time each.
        const double length = std::abs(first);
        return {count * length, count * MoveSeconds(length, rate, accelerationG)};
    }
    const double perSecond = rate / 60;
    const double threshold =
        accelerationG > 0 ? perSecond * perSecond / (accelerationG * kStandardGravity) : 0.0;
    double done = 0;
    // Below the threshold, and any of negative length (a clearance beyond the peck), one by one.
    for (; done < count && first + done * step < threshold; ++done) {
        const double length = std::abs(first + done * step);
        moves.millimetres += length;
        moves.seconds += MoveSeconds(length, rate, accelerationG);
    }
    const double rest = count - done;
    if (rest > 0) {
        const double start = first + done * step;
        const double length = rest * start + step * rest * (rest - 1) / 2;
        moves.millimetres += length;
        if (rate > 0)
            moves.seconds += length / perSecond;
        if (rate > 0 && accelerationG > 0)
            moves.seconds += rest * perSecond / (accelerationG * kStandardGravity);
    }
    return moves;
}

// One hole of a cycle below its R level: in, at the bottom and, for the cycles that feed out,
// back to R.
struct HoleBody {
    Moves feed;
    Moves rapid;
    double dwell = 0;
    bool feedsOut = false;
};

bool FeedsOut(int cycle)
{
    return cycle == 74 || cycle == 84 || cycle == 85 || cycle == 89;
}

bool Dwells(int cycle)
{
    return cycle == 74 || cycle == 76 || cycle == 82 || cycle == 84 || cycle == 88 || cycle == 89;
}

// depth: R to the bottom, mm; q: the peck; p: the dwell, ms; feed: F, NaN for none.
HoleBody Body(int cycle, double depth, double q, double p, double feed,
              const MachiningTimeSettings& settings)
{
    HoleBody body;
    body.feedsOut = FeedsOut(cycle);
    const double g = settings.accelerationG;
    const bool pecks = (cycle == 73 || cycle == 83) && q > 0;
    const double pecksCount = pecks ? std::max(1.0, std::ceil((depth - kSameDepth) / q)) : 1.0;
    const double back = cycle == 83 ? settings.peckClearance : settings.peckRetract;
    const double rate = std::isfinite(feed) ? feed : 0.0;
    if (pecksCount == 1) {
        body.feed = Series(depth, 0, 1, rate, g);
    } else {
        // The first peck from R, the middle ones of Q and the way back down to the depth, the
        // last to the bottom.
        const double last = depth - (pecksCount - 1) * q + back;
        body.feed = Series(q, 0, 1, rate, g);
        body.feed += Series(q + back, 0, pecksCount - 2, rate, g);
        body.feed += Series(last, 0, 1, rate, g);
        if (cycle == 73) {
            body.rapid = Series(back, 0, pecksCount - 1, settings.rapidZ, g);
        } else {
            body.rapid = Series(q, q, pecksCount - 1, settings.rapidZ, g);
            body.rapid += Series(q - back, q, pecksCount - 1, settings.rapidZ, g);
        }
    }
    if (body.feedsOut)
        body.feed += Series(depth, 0, 1, rate, g);
    if (Dwells(cycle) && std::isfinite(p))
        body.dwell = std::max(0.0, p) / 1000;
    return body;
}

// The time of a program as ReadHolesTelling tells its blocks.
class Timer final : public BlockListener {
public:
    Timer(const MachiningTimeSettings& settings, std::size_t lines)
        : m_settings(settings), m_lines(lines),
          m_constant(!(settings.accelerationG > 0)), m_secondsPerMm{
                                                         MoveSeconds(1, settings.rapidX, 0),
                                                         MoveSeconds(1, settings.rapidY, 0),
                                                         MoveSeconds(1, settings.rapidZ, 0)}
    {
        m_time.lineSeconds.reserve(lines);
    }

    void begin(ToolRule /*rule*/) override { *this = Timer(m_settings, m_lines); }

    void block(const ReadBlock& block) override
    {
        m_tool = block.tool;
        if (std::isfinite(block.wordF))
            m_feed = block.wordF;
        if (block.retract)
            m_retract = block.retract;
        if (block.motion >= 0 && block.motion <= 3)
            m_motion = block.motion;
        if (block.dwell)
            dwell(block);
        if (block.machine)
            forgetNamed(block);
        if (block.positions) {
            if (block.cycle)
                cycleBlock(block);
            else
                moveBlock(block);
        }
        m_cycle = block.cycle;
        if (block.toolChange)
            toolChange();
        m_x.at = block.x;
        m_y.at = block.y;
        if (m_time.lineSeconds.size() < block.line)
            m_time.lineSeconds.resize(block.line, m_elapsed);
        m_time.lineSeconds[block.line - 1] = m_elapsed;
    }

    MachiningTime take()
    {
        ToolTime& total = m_time.total;
        for (const ToolTime& tool : m_time.tools) {
            total.feedSeconds += tool.feedSeconds;
            total.rapidSeconds += tool.rapidSeconds;
            total.dwellSeconds += tool.dwellSeconds;
            total.toolChangeSeconds += tool.toolChangeSeconds;
            total.feedMillimetres += tool.feedMillimetres;
            total.rapidMillimetres += tool.rapidMillimetres;
        }
        return std::move(m_time);
    }

private:
    using Place = std::optional<double>; // where a block puts an axis; none for an axis not named

    // What a cycle keeps from block to block: its words as written, and where it started.
    struct HoleData {
        Level initial;
        double r = std::numeric_limits<double>::quiet_NaN();
        double z = std::numeric_limits<double>::quiet_NaN();
        double q = std::numeric_limits<double>::quiet_NaN();
        double p = std::numeric_limits<double>::quiet_NaN();
        bool rIncremental = false;
        bool zIncremental = false;
    };

    ToolTime& tool()
    {
        const std::size_t index = m_tool == kNoTool ? 0 : std::size_t{m_tool} + 1;
        if (index >= m_slots.size())
            m_slots.resize(index + 1, 0);
        if (!m_slots[index]) {
            m_time.tools.push_back({});
            m_time.tools.back().tool = m_tool;
            m_slots[index] = m_time.tools.size();
        }
        return m_time.tools[m_slots[index] - 1];
    }

    void addRapid(const Moves& moves)
    {
        ToolTime& entry = tool();
        entry.rapidMillimetres += moves.millimetres;
        entry.rapidSeconds += moves.seconds;
        m_elapsed += moves.seconds;
    }

    void addFeed(const Moves& moves)
    {
        ToolTime& entry = tool();
        entry.feedMillimetres += moves.millimetres;
        entry.feedSeconds += moves.seconds;
        m_elapsed += moves.seconds;
    }

    void addDwell(double seconds)
    {
        tool().dwellSeconds += seconds;
        m_elapsed += seconds;
    }

    void dwell(const ReadBlock& block)
    {
        // P in milliseconds; X in seconds, read as a length is (X1000 is one second).
        const double seconds = std::isfinite(block.wordP)   ? block.wordP / 1000
                               : std::isfinite(block.wordX) ? block.wordX
                                                            : 0.0;
        addDwell(std::max(0.0, seconds));
    }

    // A block without axes returns them all, as LinuxCNC's G28 does.
    void forgetNamed(const ReadBlock& block)
    {
        const bool z = std::isfinite(block.wordZ);
        const bool none = !block.hasX && !block.hasY && !z;
        m_x.known = m_x.known && !block.hasX && !none;
        m_y.known = m_y.known && !block.hasY && !none;
        m_z.known = m_z.known && !z && !none;
    }

    void toolChange()
    {
        if (m_changes++ > 0 || m_settings.firstToolChange) {
            tool().toolChangeSeconds += m_settings.toolChangeSeconds;
            m_elapsed += m_settings.toolChangeSeconds;
        }
        // Where the change leaves the spindle only the machine knows.
        m_x.known = m_y.known = m_z.known = false;
    }

    bool known(const Place& x, const Place& y, const Place& z) const
    {
        return (!x || m_x.known) && (!y || m_y.known) && (!z || m_z.known);
    }

    void place(const Place& x, const Place& y, const Place& z)
    {
        for (auto [axis, to] : {std::pair{&m_x, &x}, {&m_y, &y}, {&m_z, &z}}) {
            if (*to)
                *axis = {**to, true};
        }
    }

    // Each axis at its own rate: the move takes as long as its slowest one.
    void rapidTo(const Place& x, const Place& y, const Place& z)
    {
        const bool timed = known(x, y, z);
        double square = 0;
        double seconds = 0;
        // Between every two holes: a lambda for each axis, where a loop over them took twice as
        // long.
        const auto axis = [&](Axis& axis, const Place& to, double rate) {
            if (!to)
                return;
            const double distance = std::abs(*to - axis.at);
            square += distance * distance;
            seconds = std::max(seconds,
                               m_constant ? distance * rate
                                          : MoveSeconds(distance, rate, m_settings.accelerationG));
            axis = {*to, true};
        };
        axis(m_x, x, m_constant ? m_secondsPerMm[0] : m_settings.rapidX);
        axis(m_y, y, m_constant ? m_secondsPerMm[1] : m_settings.rapidY);
        axis(m_z, z, m_constant ? m_secondsPerMm[2] : m_settings.rapidZ);
        if (timed)
            addRapid({std::sqrt(square), seconds});
    }

    void feedAlong(double mm)
    {
        if (!std::isfinite(m_feed) || m_feed <= 0) {
            m_time.feedWithoutRate = true;
            addFeed({mm, 0});
            return;
        }
        addFeed({mm, MoveSeconds(mm, m_feed, m_settings.accelerationG)});
    }

    void moveBlock(const ReadBlock& block)
    {
        const Place x = block.hasX ? Place(block.x) : std::nullopt;
        const Place y = block.hasY ? Place(block.y) : std::nullopt;
        Place z;
        if (std::isfinite(block.wordZ))
            z = block.absolute ? block.wordZ : m_z.at + block.wordZ;
        if (!x && !y && !z)
            return;
        if (m_motion == 0) {
            rapidTo(x, y, z);
            return;
        }
        const bool timed = known(x, y, z);
        const double dz = z ? *z - m_z.at : 0.0;
        const double plane =
            m_motion == 1 ? std::hypot(block.x - m_x.at, block.y - m_y.at) : arc(block);
        place(x, y, z);
        if (timed)
            feedAlong(std::hypot(plane, dz));
    }

    // The length in X and Y of a G02 or G03 from where the axes stand to the block's X and Y.
    double arc(const ReadBlock& block) const
    {
        const double startX = m_x.at;
        const double startY = m_y.at;
        const double chord = std::hypot(block.x - startX, block.y - startY);
        constexpr double kTurn = 2 * std::numbers::pi;
        if (std::isfinite(block.wordR)) {
            // R: the shorter arc, the longer one for a negative R; a chord beyond the diameter
            // is half a circle on it.
            const double radius = std::abs(block.wordR);
            if (chord == 0 || radius == 0)
                return 0;
            if (chord >= 2 * radius)
                return std::numbers::pi * chord / 2;
            const double angle = 2 * std::asin(chord / (2 * radius));
            return radius * (block.wordR < 0 ? kTurn - angle : angle);
        }
        if (!std::isfinite(block.wordI) && !std::isfinite(block.wordJ))
            return chord;
        // I and J: the centre from the start; an arc that ends where it starts is a full circle.
        const double i = std::isfinite(block.wordI) ? block.wordI : 0.0;
        const double j = std::isfinite(block.wordJ) ? block.wordJ : 0.0;
        const double centreX = startX + i;
        const double centreY = startY + j;
        const double from = std::atan2(startY - centreY, startX - centreX);
        const double to = std::atan2(block.y - centreY, block.x - centreX);
        double angle = std::fmod(m_motion == 3 ? to - from : from - to, kTurn);
        if (angle < 0)
            angle += kTurn;
        if (chord < kSameDepth)
            angle = kTurn;
        return std::hypot(i, j) * angle;
    }

    void cycleBlock(const ReadBlock& block)
    {
        if (!m_cycle) {
            m_hole = {};
            m_hole.initial = m_z.known ? Level(m_z.at) : std::nullopt;
        }
        if (std::isfinite(block.wordZ)) {
            m_hole.z = block.wordZ;
            m_hole.zIncremental = !block.absolute;
        }
        if (std::isfinite(block.wordR)) {
            m_hole.r = block.wordR;
            m_hole.rIncremental = !block.absolute;
        }
        if (std::isfinite(block.wordQ))
            m_hole.q = std::abs(block.wordQ);
        if (std::isfinite(block.wordP))
            m_hole.p = block.wordP;
        if (block.drills == 0) {
            // K0: the axes move, nothing is drilled.
            rapidTo(block.hasX ? Place(block.x) : std::nullopt,
                    block.hasY ? Place(block.y) : std::nullopt, std::nullopt);
            return;
        }
        const double startX = m_x.at;
        const double startY = m_y.at;
        ToolTime before;
        double elapsedBefore = 0;
        for (std::uint32_t i = 1; i <= std::min<std::uint32_t>(block.drills, 2); ++i) {
            const double x = block.absolute ? block.x : startX + i * block.stepX;
            const double y = block.absolute ? block.y : startY + i * block.stepY;
            if (i == 2) {
                before = tool();
                elapsedBefore = m_elapsed;
            }
            rapidTo(block.hasX ? Place(x) : std::nullopt, block.hasY ? Place(y) : std::nullopt,
                    std::nullopt);
            hole(block.cycle);
        }
        // From the second on, each repeat goes the same way as the one before it.
        if (block.drills > 2) {
            const double more = block.drills - 2;
            // A figure gone beyond a double's range (places far out in G91) stays there.
            const auto again = [more](double& figure, double before) {
                if (std::isfinite(figure))
                    figure += more * (figure - before);
            };
            ToolTime& entry = tool();
            again(entry.feedSeconds, before.feedSeconds);
            again(entry.rapidSeconds, before.rapidSeconds);
            again(entry.dwellSeconds, before.dwellSeconds);
            again(entry.feedMillimetres, before.feedMillimetres);
            again(entry.rapidMillimetres, before.rapidMillimetres);
            again(m_elapsed, elapsedBefore);
        }
    }

    Level levelR() const
    {
        if (!std::isfinite(m_hole.r))
            return std::nullopt;
        if (!m_hole.rIncremental)
            return m_hole.r;
        return m_hole.initial ? Level(*m_hole.initial + m_hole.r) : std::nullopt;
    }

    // R to the bottom, positive downwards; NaN where the program has not told it.
    double depth(const Level& r) const
    {
        if (!std::isfinite(m_hole.z))
            return std::numeric_limits<double>::quiet_NaN();
        if (m_hole.zIncremental)
            return -m_hole.z;
        return r ? *r - m_hole.z : std::numeric_limits<double>::quiet_NaN();
    }

    const HoleBody& body(int cycle, double depth)
    {
        const auto told = [](double value) { return std::isfinite(value) ? value : -1.0; };
        const std::array key{static_cast<double>(cycle), depth, told(m_hole.q), told(m_hole.p),
                             told(m_feed)};
        if (key != m_bodyKey) {
            m_body = Body(cycle, depth, m_hole.q, m_hole.p, m_feed, m_settings);
            m_bodyKey = key;
        }
        return m_body;
    }

    // From the level the positioning left Z at, down and back to the return level.
    void hole(int cycle)
    {
        const Level r = levelR();
        if (r)
            rapidTo(std::nullopt, std::nullopt, r);
        else
            m_z.known = false;
        const double down = depth(r);
        if (!std::isfinite(down))
            return;
        const HoleBody& cut = body(cycle, down);
        if (!std::isfinite(m_feed) || m_feed <= 0)
            m_time.feedWithoutRate = true;
        addFeed(cut.feed);
        addRapid(cut.rapid);
        addDwell(cut.dwell);
        if (!cut.feedsOut)
            m_z.at -= down;
        const Level back = m_retract == 99 ? r : m_hole.initial;
        if (back)
            rapidTo(std::nullopt, std::nullopt, back);
        else
            m_z.known = false;
    }

    MachiningTimeSettings m_settings;
    std::size_t m_lines;
    // Without acceleration a rapid's time is a product, which between millions of holes is
    // cheaper than MoveSeconds's division.
    bool m_constant;
    std::array<double, 3> m_secondsPerMm; // X, Y and Z
    MachiningTime m_time;
    std::vector<std::size_t> m_slots; // [0] before any tool, [1 + index]: 1 + place in tools
    HoleData m_hole;
    std::array<double, 5> m_bodyKey{};
    HoleBody m_body;
    Axis m_x, m_y, m_z;
    double m_elapsed = 0;
    double m_feed = std::numeric_limits<double>::quiet_NaN();
    int m_motion = 0; // G00 to G03
    int m_retract = 98;
    int m_cycle = 0;
    std::uint16_t m_tool = kNoTool;
    std::size_t m_changes = 0;
};

} // namespace

double MachiningTime::secondsAt(std::uint32_t line) const
{
    if (line == 0)
        return 0;
    return line <= lineSeconds.size() ? lineSeconds[line - 1] : total.seconds();
}

TimedReading ReadTimedHoles(std::string_view program, const MachiningTimeSettings& settings)
{
    // One allocation for the lines' times, as the reading makes one for its holes.
    Timer timer(settings,
                static_cast<std::size_t>(std::count(program.begin(), program.end(), '\n')) + 1);
    TimedReading timed;
    timed.holes = ReadHolesTelling(program, timer);
    timed.time = timer.take();
    return timed;
}

double RapidMoveSeconds(double dx, double dy, const MachiningTimeSettings& settings)
{
    return std::max(MoveSeconds(std::abs(dx), settings.rapidX, settings.accelerationG),
                    MoveSeconds(std::abs(dy), settings.rapidY, settings.accelerationG));
}

double MoveSeconds(double millimetres, double mmPerMinute, double accelerationG)
{
    if (!(mmPerMinute > 0) || !(millimetres > 0))
        return 0;
    const double perSecond = mmPerMinute / 60;
    if (!(accelerationG > 0))
        return millimetres / perSecond;
    const double acceleration = accelerationG * kStandardGravity;
    if (millimetres >= perSecond * perSecond / acceleration)
        return millimetres / perSecond + perSecond / acceleration;
    return 2 * std::sqrt(millimetres / acceleration);
}

std::string DurationText(double seconds)
{
    // Beyond a century the figure says nothing more.
    const auto whole = static_cast<long long>(
        std::llround(std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, 3.2e9)));
    const long long hours = whole / 3600;
    const long long minutes = whole / 60 % 60;
    const long long rest = whole % 60;
    const auto two = [](long long value) {
        return std::string(value < 10 ? "0" : "") + std::to_string(value);
    };
    if (hours > 0)
        return std::to_string(hours) + ":" + two(minutes) + ":" + two(rest);
    return std::to_string(minutes) + ":" + two(rest);
}

} // namespace nc
