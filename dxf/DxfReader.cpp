// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "dxf/Drawing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <utility>

namespace dxf {
namespace {

// The length is given because the sentinel ends in a zero byte: built from the bare literal, the
// view would stop before it and be 21 bytes long.
constexpr std::string_view kBinarySentinel{"AutoCAD Binary DXF\r\n\x1a\0", 22};

// One group: a code and its value. ASCII groups keep the value's text and read numbers when
// asked; binary groups carry numbers already typed by their code.
struct Group {
    // Group codes may be negative, as both readers allow.
    int code = 0;
    // A view into the file's bytes, without its line end or closing zero byte.
    std::string_view text;
    double number = 0;
    // True when number holds the value; false when a number has to be parsed from text.
    bool typed = false;
    // The line of the group code in ASCII DXF, so the value stands on line + 1; 0 in binary DXF.
    std::size_t line = 0;
};

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

char Upper(char c)
{
    // ASCII letters only, whatever the locale, so bytes of UTF-8 characters pass unchanged.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The first byte of a double-byte character. The gap from 0xA0 to 0xDF is left out because the
// half-width katakana there are single bytes.
bool IsCp932Lead(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Keywords and the names of the special blocks, in any case.
bool SameName(std::string_view a, std::string_view b)
{
    // The sizes are compared first, since std::equal reads as many bytes of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Upper(x) == Upper(y); });
}

// Names (layers, blocks) compare without regard to ASCII case, as the CAD programs do: the name
// with its ASCII letters in upper case is the key under which the spellings meet. In code page
// 932 the second byte of a character can be an ASCII letter; it stays as it is.
std::string Folded(std::string_view name, bool cp932)
{
    std::string folded(name);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        // This step and the loop's own pass over both bytes. Example: 0x83 0x61 stays as it is,
        // although 0x61 alone is the letter a and would become 0x41, another character. A lead
        // byte at the very end just ends the loop.
        if (cp932 && IsCp932Lead(folded[i]))
            ++i;
        else
            folded[i] = Upper(folded[i]);
    }
    return folded;
}

bool IsKeyword(std::string_view value, std::string_view keyword)
{
    return SameName(Trim(value), keyword);
}

// The whole text must be one number, apart from blanks around it: "12abc", an empty value and a
// number out of double's range give nothing. Example: " +1.5E2 " gives 150. The words inf and nan
// do parse, so finiteness is checked later, in Emit.
std::optional<double> ParseNumber(std::string_view text)
{
    text = Trim(text);
    // from_chars takes a minus but not a plus, so the plus is dropped here.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// What a groups' reader found at a position of the bytes it was given.
enum class Step : std::uint8_t {
    Group,    // a group, and the position moved past it
    More,     // the start of a group that the bytes given do not complete
    Trailing, // ASCII: a line that is no group code, which only blank lines may follow
    End,      // the end of the file, or a fault in m_error
};

// ASCII DXF: a group code line and a value line, ending in LF or CR LF.
class AsciiGroups {
public:
    // The group at bytes[pos]; atEnd when the file ends with bytes, so that its last line needs
    // no line end. Lines are counted only once their group is whole.
    [[gnu::always_inline]] Step Next(std::string_view bytes, std::size_t& pos, bool atEnd,
                                     Group& group)
    {
        std::size_t at = pos;
        std::string_view codeLine;
        if (!NextLine(bytes, at, atEnd, codeLine))
            return atEnd ? Step::End : Step::More;
        const std::optional<int> code = GroupCode(codeLine);
        if (!code) {
            ++m_line;
            return Step::Trailing;
        }
        group.code = *code;
        group.line = m_line + 1;
        if (!NextLine(bytes, at, atEnd, group.text)) {
            if (!atEnd)
                return Step::More;
            ++m_line;
            m_error = Error{ErrorKind::CutShort, m_line};
            return Step::End;
        }
        m_line += 2;
        pos = at;
        return Step::Group;
    }

    std::optional<Error> m_error;
    std::size_t m_line = 0;

private:
    static bool NextLine(std::string_view bytes, std::size_t& at, bool atEnd,
                         std::string_view& line)
    {
        const std::size_t size = bytes.size();
        if (at >= size)
            return false;
        const char* data = bytes.data();
        const std::size_t start = at;
        std::size_t end = LineEnd(bytes, start);
        if (end == size && !atEnd)
            return false;
        at = end + 1;
        if (end > start && data[end - 1] == '\r')
            --end;
        line = std::string_view(data + start, end - start);
        return true;
    }

    // Lines are a few bytes long, too short for memchr to pay: eight bytes at a time, the
    // first byte that is LF found by the usual bit trick (a zero byte of word ^ 0x0A0A...).
    static std::size_t LineEnd(std::string_view bytes, std::size_t from)
    {
        constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
        constexpr std::uint64_t kNewlines = 0x0A0A0A0A0A0A0A0A;
        const char* data = bytes.data();
        std::size_t at = from;
        for (; at + 8 <= bytes.size(); at += 8) {
            std::uint64_t word;
            std::memcpy(&word, data + at, 8);
            const std::uint64_t x = word ^ kNewlines;
            if (const std::uint64_t found = (x - kOnes) & ~x & kHighs)
                return at + static_cast<std::size_t>(std::countr_zero(found) / 8);
        }
        while (at < bytes.size() && data[at] != '\n')
            ++at;
        return at;
    }

    // "  0", "10", "-1": digits with blanks around them and an optional minus.
    static std::optional<int> GroupCode(std::string_view line)
    {
        std::size_t i = 0;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const bool negative = i < line.size() && line[i] == '-';
        i += negative ? 1 : 0;
        const std::size_t digits = i;
        int value = 0;
        // Six digits at most keep value far from overflow. A seventh digit is left unread and
        // makes the line fail the test for its end below.
        while (i < line.size() && line[i] >= '0' && line[i] <= '9' && i - digits < 6)
            value = value * 10 + (line[i++] - '0');
        if (i == digits)
            return std::nullopt;
        while (i < line.size() && IsSpace(line[i]))
            ++i;
        if (i != line.size())
            return std::nullopt;
        return negative ? -value : value;
    }
};

// Binary DXF: after the sentinel, a group code of two bytes (R13 and later) or of one byte with
// 255 announcing two more (R12), then a value whose type the code's range gives.
class BinaryGroups {
public:
    explicit BinaryGroups(bool wideCodes) : m_wide(wideCodes) {}

    // As AsciiGroups::Next.
    [[gnu::always_inline]] Step Next(std::string_view bytes, std::size_t& pos, bool atEnd,
                                     Group& group)
    {
        m_bytes = bytes;
        m_atEnd = atEnd;
        m_pos = pos;
        if (m_pos >= m_bytes.size())
            return atEnd ? Step::End : Step::More;
        const Step step = Take(group);
        if (step == Step::Group)
            pos = m_pos;
        return step;
    }

    std::optional<Error> m_error;
    std::size_t m_line = 0;

private:
    enum class Type : std::uint8_t { String, Chunk, Byte, Int16, Int32, Int64, Double };

    // The group code value types of the DXF reference, range by range; every code that no row
    // names (0-9, 100-105, 300-309, 320-369, 390-399, 410-419, 430-439, 470-481, 999, 1000-1003,
    // 1005...) is a string ended by a zero byte. The reference calls 280-289 16-bit integers;
    // binary DXF writes them in two bytes as it does 270-279. 290-299, boolean flags, take one
    // byte, and 450-459, long integers, four.
    struct TypeRange {
        int low, high;
        Type type;
    };
    static constexpr std::array<TypeRange, 19> kTypes{{
        {10, 59, Type::Double},     // points, distances, scale factors, angles
        {60, 79, Type::Int16},      // flags, counts, colours
        {90, 99, Type::Int32},      // 32-bit integers
        {110, 149, Type::Double},   // UCS points, scalars
        {160, 169, Type::Int64},    // 64-bit integers
        {170, 179, Type::Int16},    // 16-bit integers
        {210, 239, Type::Double},   // extrusion directions
        {270, 289, Type::Int16},    // 16-bit integers
        {290, 299, Type::Byte},     // boolean flags
        {310, 319, Type::Chunk},    // binary chunks
        {370, 389, Type::Int16},    // line weights, plot styles
        {400, 409, Type::Int16},    // 16-bit integers
        {420, 429, Type::Int32},    // true colours
        {440, 459, Type::Int32},    // transparency, long integers
        {460, 469, Type::Double},   // doubles
        {1004, 1004, Type::Chunk},  // extended data: a binary chunk
        {1010, 1059, Type::Double}, // extended data: points, reals
        {1060, 1070, Type::Int16},  // extended data: 16-bit integers
        {1071, 1071, Type::Int32},  // extended data: a 32-bit integer
    }};

    // kTypes by code, looked up once a group: a search through the ranges cost a fifth of
    // reading a binary drawing.
    static Type TypeOf(int code)
    {
        static constexpr auto kByCode = [] {
            std::array<Type, kTypes.back().high + 1> types{};
            types.fill(Type::String);
            for (const TypeRange& range : kTypes) {
                for (int c = range.low; c <= range.high; ++c)
                    types[static_cast<std::size_t>(c)] = range.type;
            }
            return types;
        }();
        return code >= 0 && code < static_cast<int>(kByCode.size())
                   ? kByCode[static_cast<std::size_t>(code)]
                   : Type::String;
    }

    [[gnu::always_inline]] Step Take(Group& group)
    {
        int code = Byte(m_pos);
        if (m_wide || code == 255) {
            const std::size_t at = m_wide ? m_pos : m_pos + 1;
            if (at + 2 > m_bytes.size())
                return Short();
            code = static_cast<std::int16_t>(Byte(at) | Byte(at + 1) << 8);
            m_pos = at + 2;
        } else {
            ++m_pos;
        }
        group.code = code;
        group.typed = true;
        group.number = 0;
        group.text = {};
        switch (TypeOf(code)) {
        case Type::Chunk: {
            if (m_pos >= m_bytes.size())
                return Short();
            const std::size_t length = Byte(m_pos);
            if (m_pos + 1 + length > m_bytes.size())
                return Short();
            group.text = m_bytes.substr(m_pos + 1, length);
            m_pos += 1 + length;
            return Step::Group;
        }
        case Type::String: {
            const std::size_t end = m_bytes.find('\0', m_pos);
            if (end == std::string_view::npos)
                return Short();
            group.text = m_bytes.substr(m_pos, end - m_pos);
            group.typed = false;
            m_pos = end + 1;
            return Step::Group;
        }
        case Type::Byte:
            return Fixed<std::uint8_t>(group);
        case Type::Int16:
            return Fixed<std::int16_t>(group);
        case Type::Int32:
            return Fixed<std::int32_t>(group);
        case Type::Int64:
            return Fixed<std::int64_t>(group);
        case Type::Double:
            return Fixed<double>(group);
        }
        return Short();
    }

    int Byte(std::size_t at) const { return static_cast<unsigned char>(m_bytes[at]); }

    template <typename T> Step Fixed(Group& group)
    {
        if (m_pos + sizeof(T) > m_bytes.size())
            return Short();
        // Binary DXF is little-endian, as is every machine this builds for.
        T value;
        std::memcpy(&value, m_bytes.data() + m_pos, sizeof(T));
        m_pos += sizeof(T);
        group.number = static_cast<double>(value);
        return Step::Group;
    }

    // A group that the bytes do not complete: more of them may, unless the file ends here.
    Step Short()
    {
        if (!m_atEnd)
            return Step::More;
        m_error = Error{ErrorKind::CutShort, 0};
        return Step::End;
    }

    bool m_wide;
    std::string_view m_bytes; // those of the present Next
    bool m_atEnd = false;
    std::size_t m_pos = 0;
};

struct Vec {
    double x = 0, y = 0, z = 0;
};

Vec operator+(Vec a, Vec b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec operator-(Vec a, Vec b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec operator*(double s, Vec a)
{
    return {s * a.x, s * a.y, s * a.z};
}
double Dot(Vec a, Vec b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec Cross(Vec a, Vec b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(Vec a)
{
    return std::sqrt(Dot(a, a));
}
// The length must not be 0. Ocs keeps to this by choosing the cross product whose two vectors are
// far from parallel.
Vec Normalized(Vec a)
{
    return (1 / Length(a)) * a;
}
bool Finite(Vec a)
{
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
}

// The object coordinate system of an extrusion direction, by the arbitrary-axis algorithm: its
// X axis lies in the world's XY plane unless the extrusion is near the world's Z axis.
struct Ocs {
    Vec ax{1, 0, 0}, ay{0, 1, 0}, az{0, 0, 1};

    explicit Ocs(Vec extrusion)
    {
        const double length = Length(extrusion);
        // A zero or non-finite extrusion has no direction, so the world's axes stay. A plain +Z
        // takes the same way out and leaves coordinates exactly as written. Written as !(length >
        // 0), the test also catches NaN.
        if (!(length > 0) || !std::isfinite(length) ||
            (extrusion.x == 0 && extrusion.y == 0 && extrusion.z > 0))
            return;
        az = (1 / length) * extrusion;
        constexpr double kNearZ = 1.0 / 64;
        // Example: the extrusion (0, 0, -1) of a mirrored circle is near Z, so ax = (0,1,0) x
        // (0,0,-1) = (-1,0,0) and ay = (0,1,0). A centre written as (5, 2, 0) then lies at (-5, 2,
        // 0) in the world.
        ax = Normalized(std::abs(az.x) < kNearZ && std::abs(az.y) < kNearZ ? Cross({0, 1, 0}, az)
                                                                           : Cross({0, 0, 1}, az));
        ay = Normalized(Cross(az, ax));
    }

    Vec ToWorld(Vec p) const { return p.x * ax + p.y * ay + p.z * az; }
};

// p' = l p + t, with l's columns c[0], c[1], c[2].
struct Affine {
    std::array<Vec, 3> c{Vec{1, 0, 0}, Vec{0, 1, 0}, Vec{0, 0, 1}};
    Vec t;

    // For vectors such as radii and steps, which turn and scale but do not move: t is left out.
    // Point is for positions.
    Vec Direction(Vec v) const { return v.x * c[0] + v.y * c[1] + v.z * c[2]; }
    Vec Point(Vec p) const { return Direction(p) + t; }
    // The result applied to p equals this applied to inner applied to p. The order matters: Expand
    // calls it on the holder, with the block's own transform as inner.
    Affine Then(const Affine& inner) const // this after inner
    {
        return {{Direction(inner.c[0]), Direction(inner.c[1]), Direction(inner.c[2])},
                Point(inner.t)};
    }
};

// A circle (its centre and two radius vectors in its plane) or a point, in the coordinates of
// the block or world that holds it.
struct Shape {
    Vec centre, u, v;
    std::uint32_t layer;
    bool point;
};

struct Insert {
    std::string name;
    // Until ResolveBlocks has run, t does not yet allow for the block's base point.
    Affine first;    // the block's coordinates to its holder's, for row 0 and column 0
    Vec column, row; // the step from one column (row) of a MINSERT array to the next
    // Both at least 1, which Expand relies on to come to the end of an array.
    int columns, rows;
    std::uint32_t layer;
    std::uint32_t block = 0; // index into Reader::m_blocks once resolved
    bool known = false;
};

// Shapes and inserts live in two vectors; a block's list of items keeps the order in which they
// were drawn across both.
struct Item {
    bool insert;
    std::uint32_t index; // into m_shapes or m_inserts
};

struct Block {
    std::string name;
    Vec base;
    std::vector<Item> items;
};

// The fields of the entity or table record being read, all that the reader looks at.
struct Record {
    enum class Kind : std::uint8_t { None, Circle, Arc, Point, Insert, Block, Layer, Other };
    Kind kind = Kind::None;
    Vec at, extrusion{0, 0, 1}, scale{1, 1, 1};
    double radius = 0, angle = 0, endAngle = 0, columnSpacing = 0, rowSpacing = 0;
    int flags = 0;   // 70 of a LAYER
    int columns = 1; // 70 of an INSERT: a MINSERT's columns
    int rows = 1, colour = 7;
    bool paper = false;
};

// A record's names, kept apart from Record so that a new record clears them without giving up
// their buffers, and kept at all since the bytes that its groups lie in may be gone by its end.
struct RecordNames {
    std::string layer, name;
};

// Equal within one part in 1e9 of the larger value, or within absolute if that is more: near 0 the
// relative part shrinks to nothing.
bool Close(double a, double b, double absolute)
{
    return std::abs(a - b) <= std::max(1e-9 * std::max(std::abs(a), std::abs(b)), absolute);
}

// The angle brought to the range from 0 to 360. fmod keeps the sign of its argument, so -90 needs
// the added turn to become 270.
double Turn(double degrees)
{
    const double r = std::fmod(degrees, 360.0);
    return r < 0 ? r + 360 : r;
}

// An arc whose end angle differs from its start by whole turns is a full circle; one whose
// angles are equal is nothing.
bool FullTurn(double start, double end)
{
    constexpr double kDegrees = 1e-13;
    // Example: 30 and 390 differ, and both turn to 30, so the arc is full. 30 and 30 fail the
    // first test, and 0 and 180 the second.
    return !Close(start, end, kDegrees) && Close(Turn(start), Turn(end), kDegrees);
}

class Layers {
public:
    // The index of the layer with this name, adding a visible one when it is new. Indexes stay
    // valid because layers are only appended. name must be a view that outlives the next calls,
    // since it is kept as m_lastName; the file's bytes and literals are.
    std::uint32_t Find(std::string_view name, bool cp932)
    {
        // An entity without a layer group is on layer "0".
        if (name.empty())
            name = "0";
        // Neighbouring entities often share a layer, and this spares them the hash lookup.
        if (m_cached && name == m_lastName)
            return m_last;
        std::uint32_t index = 0;
        if (const auto found = m_exact.find(name); found != m_exact.end()) {
            index = found->second;
        } else {
            // A spelling not seen before: the same layer in another case, or a new one.
            const auto [folded, added] =
                m_folded.emplace(Folded(name, cp932), static_cast<std::uint32_t>(m_layers.size()));
            index = folded->second;
            if (added)
                m_layers.push_back(Layer{std::string(name), true});
            m_exact.emplace(std::string(name), index);
        }
        m_cached = true;
        m_lastName = name;
        m_last = index;
        return index;
    }

    std::vector<Layer> m_layers;

private:
    struct Hash {
        using is_transparent = void;
        // Together with is_transparent this lets m_exact be searched by a string_view, without
        // building a std::string for the lookup.
        std::size_t operator()(std::string_view s) const
        {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> m_exact;
    std::unordered_map<std::string, std::uint32_t> m_folded;
    std::string m_lastName;
    std::uint32_t m_last = 0;
    bool m_cached = false;
};

// Tested by prefix, since further layouts add a number to the name, as in *Paper_Space0.
bool IsPaperSpace(std::string_view blockName)
{
    constexpr std::string_view kPaper = "*PAPER_SPACE";
    return blockName.size() >= kPaper.size() &&
           SameName(blockName.substr(0, kPaper.size()), kPaper);
}

bool IsModelSpace(std::string_view blockName)
{
    return SameName(blockName, "*MODEL_SPACE");
}

// Candidates in blocks that never move: the store grows without copying what it holds, and
// each block is freed once its candidates are taken from the front. The blocks double up to
// some 32 MiB, beyond what glibc's malloc keeps for itself when freed, so that the memory goes
// back to the system while the candidates go into the drawing's vector.
class CandidateBlocks {
public:
    void push_back(const Candidate& c)
    {
        if (m_blocks.empty() || m_blocks.back().size() == m_blocks.back().capacity()) {
            const std::size_t size =
                m_blocks.empty() ? kFirst : std::min(2 * m_blocks.back().capacity(), kLargest);
            m_blocks.emplace_back().reserve(size);
        }
        m_blocks.back().push_back(c);
        ++m_size;
    }

    // The candidates not yet taken.
    std::size_t size() const { return m_size; }

    // take(c) for each of the next count candidates.
    template <typename Take> void TakeFront(std::size_t count, Take take)
    {
        while (count > 0) {
            const std::vector<Candidate>& block = m_blocks.front();
            const std::size_t n = std::min(count, block.size() - m_taken);
            for (std::size_t k = m_taken; k < m_taken + n; ++k)
                take(block[k]);
            m_taken += n;
            m_size -= n;
            count -= n;
            if (m_taken == block.size()) {
                m_blocks.pop_front();
                m_taken = 0;
            }
        }
    }

private:
    static constexpr std::size_t kFirst = 256;
    static constexpr std::size_t kLargest = (std::size_t{32} << 20) / sizeof(Candidate) + 1;
    std::deque<std::vector<Candidate>> m_blocks;
    std::size_t m_taken = 0; // of the front block
    std::size_t m_size = 0;
};

} // namespace

// A reading, whichever form of DXF it reads.
class Reading {
public:
    virtual ~Reading() = default;
    virtual void Add(std::string_view bytes) = 0;
    // The error, or none with the drawing in TakeDrawing().
    virtual std::optional<Error> End() = 0;
    virtual Drawing TakeDrawing() = 0;
};

namespace {

// The kinds of the candidates, each once while there are no more than kShared of them; beyond,
// a kind not among the recent ones is added again, so that a drawing of all different diameters
// does not spend a map's node on each circle. The recent kinds are looked up first, by their
// hash: drawings repeat a few kinds over and over.
class Kinds {
public:
    std::uint32_t Of(double diameter, std::uint32_t layer, bool point)
    {
        const Key key{std::bit_cast<std::uint64_t>(diameter), std::uint64_t{layer} << 1 | point};
        Recent& recent = m_recent[Hash{}(key) % m_recent.size()];
        if (recent.used && recent.key == key)
            return recent.index;
        std::uint32_t index = 0;
        if (const auto found = m_index.find(key); found != m_index.end()) {
            index = found->second;
        } else {
            index = static_cast<std::uint32_t>(m_kinds.size());
            m_kinds.push_back({diameter, layer, point});
            if (m_index.size() < kShared)
                m_index.emplace(key, index);
        }
        recent = {key, index, true};
        return index;
    }

    std::vector<CandidateKind> m_kinds;

private:
    static constexpr std::size_t kShared = 1 << 16;
    using Key = std::pair<std::uint64_t, std::uint64_t>;
    struct Hash {
        std::size_t operator()(const Key& key) const
        {
            return static_cast<std::size_t>((key.first ^ key.second) * 0x9E3779B97F4A7C15 >> 32);
        }
    };
    struct Recent {
        Key key;
        std::uint32_t index;
        bool used;
    };
    std::unordered_map<Key, std::uint32_t, Hash> m_index;
    std::array<Recent, 64> m_recent{};
};

template <typename Groups> class Reader final : public Reading {
public:
    explicit Reader(Groups groups) : m_groups(std::move(groups)) {}

    // The next bytes of the file. A group begun at the end of them waits in m_carry, completed
    // with as few of the next bytes as it takes, so that the rest are read where they lie.
    void Add(std::string_view bytes) override
    {
        if (m_stopped)
            return;
        if (m_trailing) {
            Scan(bytes);
            return;
        }
        std::size_t from = 0;
        if (!m_carry.empty() && !Complete(bytes, from))
            return;
        Run(bytes, from, false);
    }

    std::optional<Error> End() override
    {
        if (!m_stopped && !m_trailing) {
            const std::string rest = std::move(m_carry);
            Run(rest, 0, true);
        }
        if (m_trailing && m_trailingText && !m_groups.m_error)
            m_groups.m_error = Error{m_trailingNewline ? ErrorKind::BadValue : ErrorKind::CutShort,
                                     m_trailingLine};
        if (m_error)
            return *m_error;
        if (m_groups.m_error)
            return m_first && m_groups.m_error->kind == ErrorKind::BadValue
                       ? Error{ErrorKind::NotDxf, m_groups.m_error->line}
                       : *m_groups.m_error;
        if (m_first)
            return Error{ErrorKind::NotDxf, 0};
        if (!m_ended && m_section != Section::None)
            return Error{ErrorKind::CutShort, m_groups.m_line};
        return Finish();
    }

    Drawing TakeDrawing() override { return std::move(m_drawing); }

private:
    enum class Section : std::uint8_t { None, Unnamed, Header, Tables, Blocks, Entities, Other };

    // The groups from bytes[pos] on, until the reading stops or the bytes end; the start of a
    // group that they do not complete goes into m_carry.
    void Run(std::string_view bytes, std::size_t pos, bool atEnd)
    {
        Group group;
        for (;;) {
            switch (m_groups.Next(bytes, pos, atEnd, group)) {
            case Step::Group:
                if (!Deliver(group)) {
                    m_stopped = true;
                    return;
                }
                break;
            case Step::More:
                m_carry.assign(bytes.substr(pos));
                return;
            case Step::Trailing:
                StartTrailing(bytes.substr(pos));
                return;
            case Step::End:
                m_stopped = true;
                return;
            }
        }
    }

    // The group in m_carry, completed from bytes[from...]; true with from moved past it, false
    // when the bytes are used up or the reading stops. The carry at most doubles before each
    // try, and a long value is tried again only when a line end or zero byte came, so that a
    // group across many pieces costs about its length.
    bool Complete(std::string_view bytes, std::size_t& from)
    {
        // Beyond this a binary group that is not a string is whole, so only a zero byte can end
        // the group in the carry.
        constexpr std::size_t kAnyGroup = 1024;
        while (from < bytes.size()) {
            const std::string_view added =
                bytes.substr(from, std::max<std::size_t>(m_carry.size(), 64));
            m_carry.append(added);
            from += added.size();
            if (m_carry.size() > kAnyGroup &&
                added.find_first_of(std::string_view("\n\0", 2)) == std::string_view::npos)
                continue;
            std::size_t pos = 0;
            Group group;
            switch (m_groups.Next(m_carry, pos, false, group)) {
            case Step::More:
                continue;
            case Step::Group:
                if (!Deliver(group)) {
                    m_stopped = true;
                    return false;
                }
                // What the carry holds beyond the group came from these bytes.
                from -= m_carry.size() - pos;
                m_carry.clear();
                return true;
            case Step::Trailing:
                StartTrailing(m_carry);
                m_carry.clear();
                Scan(bytes.substr(from));
                return false;
            case Step::End:
                m_stopped = true;
                return false;
            }
        }
        return false;
    }

    // One group as the file gives it; false once the reading stops (EOF, a fault).
    [[gnu::always_inline]] bool Deliver(const Group& group)
    {
        if (group.code == 999)
            return true;
        if (m_first) {
            m_first = false;
            if (group.code != 0 ||
                !(IsKeyword(group.text, "SECTION") || IsKeyword(group.text, "EOF"))) {
                m_error = Error{ErrorKind::NotDxf, group.line};
                return false;
            }
        }
        return Take(group) && !m_error;
    }

    // A line that is no group code ends the groups: blank lines may follow it to the end of the
    // file; anything else is a fault, a cut one when no line end follows.
    void StartTrailing(std::string_view rest)
    {
        m_trailing = true;
        m_trailingLine = m_groups.m_line;
        Scan(rest);
    }

    void Scan(std::string_view bytes)
    {
        m_trailingText = m_trailingText || !Trim(bytes).empty();
        m_trailingNewline = m_trailingNewline || bytes.find('\n') != std::string_view::npos;
    }

    // False after EOF.
    bool Take(const Group& group)
    {
        if (group.code == 0) {
            EndRecord();
            m_record.kind = Record::Kind::None;
            if (IsKeyword(group.text, "EOF")) {
                m_ended = true;
                return false;
            }
            if (IsKeyword(group.text, "SECTION")) {
                m_section = Section::Unnamed;
                return true;
            }
            if (IsKeyword(group.text, "ENDSEC")) {
                m_section = Section::None;
                return true;
            }
            StartRecord(group.text);
            return true;
        }
        switch (m_section) {
        case Section::Unnamed:
            if (group.code == 2)
                m_section = SectionNamed(Trim(group.text));
            break;
        case Section::Header:
            TakeHeader(group);
            break;
        case Section::None:
        case Section::Other:
            break;
        case Section::Tables:
        case Section::Blocks:
        case Section::Entities:
            if (m_record.kind != Record::Kind::None)
                TakeField(group);
            break;
        }
        return true;
    }

    static Section SectionNamed(std::string_view name)
    {
        if (IsKeyword(name, "HEADER"))
            return Section::Header;
        if (IsKeyword(name, "TABLES"))
            return Section::Tables;
        if (IsKeyword(name, "BLOCKS"))
            return Section::Blocks;
        if (IsKeyword(name, "ENTITIES"))
            return Section::Entities;
        return Section::Other;
    }

    void TakeHeader(const Group& group)
    {
        if (group.code == 9) {
            m_variable.assign(Trim(group.text));
        } else if (m_variable == "$ACADVER" && group.code == 1) {
            m_drawing.version = std::string(Trim(group.text));
        } else if (m_variable == "$INSUNITS" && group.code == 70) {
            m_drawing.insunits = Integer(group);
        } else if (m_variable == "$DWGCODEPAGE" && group.code == 3) {
            m_drawing.codePage = std::string(Trim(group.text));
        } else {
            return;
        }
        m_cp932 = Encoding() == NameEncoding::Cp932;
    }

    void StartRecord(std::string_view type)
    {
        using Kind = Record::Kind;
        m_record = Record{};
        m_names.layer.clear();
        m_names.name.clear();
        type = Trim(type);
        if (m_section == Section::Tables) {
            m_record.kind = type == "LAYER" ? Kind::Layer : Kind::None;
            return;
        }
        if (m_section != Section::Blocks && m_section != Section::Entities)
            return;
        if (type == "CIRCLE")
            m_record.kind = Kind::Circle;
        else if (type == "ARC")
            m_record.kind = Kind::Arc;
        else if (type == "POINT")
            m_record.kind = Kind::Point;
        else if (type == "INSERT")
            m_record.kind = Kind::Insert;
        else if (type == "BLOCK" && m_section == Section::Blocks)
            m_record.kind = Kind::Block;
        else if (type == "ENDBLK")
            m_block = kNone;
        else
            m_record.kind = Kind::Other;
    }

    void TakeField(const Group& group)
    {
        using Kind = Record::Kind;
        Record& r = m_record;
        if (r.kind == Kind::Other) {
            if (group.code == 67)
                r.paper = Integer(group) == 1;
            return;
        }
        switch (group.code) {
        case 2:
            m_names.name.assign(group.text);
            break;
        case 8:
            m_names.layer.assign(group.text);
            break;
        case 10:
            r.at.x = Number(group);
            break;
        case 20:
            r.at.y = Number(group);
            break;
        case 30:
            r.at.z = Number(group);
            break;
        case 40:
            r.radius = Number(group);
            break;
        case 41:
            r.scale.x = Number(group);
            break;
        case 42:
            r.scale.y = Number(group);
            break;
        case 43:
            r.scale.z = Number(group);
            break;
        case 44:
            r.columnSpacing = Number(group);
            break;
        case 45:
            r.rowSpacing = Number(group);
            break;
        case 50:
            r.angle = Number(group);
            break;
        case 51:
            r.endAngle = Number(group);
            break;
        case 62:
            r.colour = Integer(group);
            break;
        case 67:
            r.paper = Integer(group) == 1;
            break;
        case 70:
            (r.kind == Kind::Insert ? r.columns : r.flags) = Integer(group);
            break;
        case 71:
            r.rows = Integer(group);
            break;
        case 210:
            r.extrusion.x = Number(group);
            break;
        case 220:
            r.extrusion.y = Number(group);
            break;
        case 230:
            r.extrusion.z = Number(group);
            break;
        default:
            break;
        }
    }

    // On text that is not a number it returns 0 and leaves the error in m_error, which makes Read
    // stop after the present group.
    double Number(const Group& group)
    {
        if (group.typed)
            return group.number;
        if (const std::optional<double> value = ParseNumber(group.text))
            return *value;
        if (!m_error)
            m_error = Error{ErrorKind::BadValue, group.line + 1};
        return 0;
    }

    int Integer(const Group& group)
    {
        const double value = Number(group);
        // A conversion to int out of range is undefined, so large values, infinities and NaN (for
        // which the comparison is false) become 0.
        if (!(std::abs(value) < 2e9))
            return 0;
        return static_cast<int>(value);
    }

    void EndRecord()
    {
        using Kind = Record::Kind;
        const Record& r = m_record;
        const RecordNames& names = m_names;
        const Kind kind = r.kind;
        if (kind == Kind::None)
            return;
        if (kind == Kind::Layer) {
            const std::uint32_t index = m_layers.Find(names.name, Cp932());
            m_layers.m_layers[index].visible = r.colour >= 0 && (r.flags & 1) == 0;
            return;
        }
        if (kind == Kind::Block) {
            m_block = kNone;
            if (IsPaperSpace(names.name))
                return;
            m_block = static_cast<std::uint32_t>(m_blocks.size());
            m_blocks.push_back(Block{names.name, r.at, {}});
            return;
        }
        const bool entities = m_section == Section::Entities;
        if (entities ? r.paper : m_block == kNone)
            return;
        if (entities)
            ++m_modelEntities;
        if (kind == Kind::Other || (kind == Kind::Arc && !FullTurn(r.angle, r.endAngle)))
            return;
        const std::uint32_t layer = m_layers.Find(names.layer, Cp932());
        if (kind == Kind::Insert) {
            Item item{true, static_cast<std::uint32_t>(m_inserts.size())};
            m_inserts.push_back(MakeInsert(r, names.name, layer));
            if (entities)
                m_pending.push_back({m_direct.size(), item.index});
            else
                m_blocks[m_block].items.push_back(item);
            return;
        }
        const Shape shape = MakeShape(r, layer);
        if (entities) {
            Emit(shape, Affine{}, layer);
        } else {
            m_blocks[m_block].items.push_back({false, static_cast<std::uint32_t>(m_shapes.size())});
            m_shapes.push_back(shape);
        }
    }

    static Shape MakeShape(const Record& r, std::uint32_t layer)
    {
        // A POINT's position is in world coordinates; a circle's centre is in its own OCS.
        if (r.kind == Record::Kind::Point)
            return Shape{r.at, {}, {}, layer, true};
        const Ocs ocs(r.extrusion);
        // The sign of a radius carries no shape, so a negative one is taken by its size.
        const double radius = std::abs(r.radius);
        return Shape{ocs.ToWorld(r.at), radius * ocs.ax, radius * ocs.ay, layer, false};
    }

    static Insert MakeInsert(const Record& r, std::string_view name, std::uint32_t layer)
    {
        // Block coordinates less the base point, scaled, turned about the insert's Z, moved to
        // the insert point, all in the insert's OCS, then to world coordinates.
        const Ocs ocs(r.extrusion);
        const double turn = r.angle * (std::numbers::pi / 180);
        const double cos = std::cos(turn), sin = std::sin(turn);
        const Vec x = ocs.ToWorld({cos, sin, 0}), y = ocs.ToWorld({-sin, cos, 0});
        Insert insert;
        insert.name = Trim(name);
        insert.first.c = {r.scale.x * x, r.scale.y * y, r.scale.z * ocs.az};
        insert.first.t = ocs.ToWorld(r.at); // less the base point once the block is known
        // Spacing 0 puts every copy at one place: one copy, as the CAD programs draw it.
        insert.columns = r.columnSpacing == 0 ? 1 : std::max(1, r.columns);
        insert.rows = r.rowSpacing == 0 ? 1 : std::max(1, r.rows);
        insert.column = r.columnSpacing * x;
        insert.row = r.rowSpacing * y;
        insert.layer = layer;
        return insert;
    }

    void Emit(const Shape& shape, const Affine& m, std::uint32_t layer)
    {
        const Vec centre = m.Point(shape.centre);
        if (shape.point) {
            if (!Finite(centre))
                Warn(Warning::Kind::NotFinite);
            else
                m_into->push_back({centre.x, centre.y, m_kinds.Of(0, layer, true)});
            return;
        }
        const Vec u = m.Direction(shape.u), v = m.Direction(shape.v);
        const double lu = Length(u), lv = Length(v);
        if (!Finite(centre) || !std::isfinite(lu) || !std::isfinite(lv) || !Finite(u) ||
            !Finite(v)) {
            Warn(Warning::Kind::NotFinite);
            return;
        }
        const double tolerance = 1e-9 * std::max(lu, lv);
        if (std::abs(u.z) > tolerance || std::abs(v.z) > tolerance) {
            Warn(Warning::Kind::NotParallel);
            return;
        }
        if (std::abs(lu - lv) > tolerance || std::abs(Dot(u, v)) > tolerance * std::max(lu, lv)) {
            Warn(Warning::Kind::Ellipse);
            return;
        }
        m_into->push_back({centre.x, centre.y, m_kinds.Of(lu + lv, layer, false)});
    }

    void Warn(Warning::Kind kind, std::uint32_t count = 1)
    {
        m_warnings[static_cast<std::size_t>(kind)] += count;
    }

    bool Cp932() const { return m_cp932; }

    NameEncoding Encoding() const
    {
        const std::string& v = m_drawing.version;
        // Versions of six characters compare correctly as text: "AC1009" is below "AC1021" and
        // "AC1032" above it. UTF-8 then holds whatever the code page says.
        if (v.size() == 6 && v.starts_with("AC") && v >= "AC1021")
            return NameEncoding::Utf8;
        if (m_drawing.codePage.empty() || SameName(m_drawing.codePage, "ANSI_932"))
            return NameEncoding::Cp932;
        return NameEncoding::Other;
    }

    // Runs once, after all sections are read, so an insert may come before the block that it
    // names. A second run would take the base point off again.
    void ResolveBlocks()
    {
        std::unordered_map<std::string, std::uint32_t> byName;
        const auto key = [this](std::string_view name) { return Folded(Trim(name), Cp932()); };
        for (std::uint32_t i = 0; i < m_blocks.size(); ++i)
            byName.emplace(key(m_blocks[i].name), i);
        for (Insert& insert : m_inserts) {
            const auto found = byName.find(key(insert.name));
            if (found == byName.end())
                continue;
            insert.block = found->second;
            insert.known = true;
            // L(p - base) + t is the same as Lp + (t - L base), so the base point goes into t once
            // instead of into each point.
            insert.first.t = insert.first.t - insert.first.Direction(m_blocks[found->second].base);
        }
    }

    // One insert, with every block that it holds, depth first with a stack of its own so that a
    // deep nesting cannot overflow the call stack.
    void Expand(std::uint32_t top)
    {
        if (!m_inserts[top].known) {
            Warn(Warning::Kind::UnknownBlock);
            return;
        }
        if (m_expanded >= kMaxExpanded) {
            Warn(Warning::Kind::TooMany);
            return;
        }
        // Once the bound is reached nothing is expanded again, so the blocks left open then
        // stay so harmlessly.
        std::vector<Frame>& stack = m_stack;
        std::vector<bool>& open = m_open;
        stack.assign(1, Frame{top, Affine{}, m_inserts[top].layer});
        open[m_inserts[top].block] = true;
        while (!stack.empty()) {
            Frame& f = stack.back();
            const Insert& insert = m_inserts[f.insert];
            if (!f.open) {
                if (f.row == insert.rows) {
                    open[insert.block] = false;
                    stack.pop_back();
                    continue;
                }
                if (++m_expanded > kMaxExpanded) {
                    Warn(Warning::Kind::TooMany);
                    return;
                }
                Affine copy = insert.first;
                copy.t = copy.t + f.column * insert.column + f.row * insert.row;
                f.m = f.holder.Then(copy);
                f.item = 0;
                f.open = true;
                if (++f.column == insert.columns) {
                    f.column = 0;
                    ++f.row;
                }
            }
            const Block& block = m_blocks[insert.block];
            if (f.item == block.items.size()) {
                f.open = false;
                continue;
            }
            if (++m_expanded > kMaxExpanded) {
                Warn(Warning::Kind::TooMany);
                return;
            }
            const Item item = block.items[f.item++];
            if (!item.insert) {
                const Shape& shape = m_shapes[item.index];
                Emit(shape, f.m, shape.layer == m_zeroLayer ? f.layer : shape.layer);
                continue;
            }
            const Insert& inner = m_inserts[item.index];
            if (!inner.known) {
                Warn(Warning::Kind::UnknownBlock);
            } else if (open[inner.block]) {
                Warn(Warning::Kind::SelfInsert);
            } else {
                open[inner.block] = true;
                const std::uint32_t layer = inner.layer == m_zeroLayer ? f.layer : inner.layer;
                stack.push_back(Frame{item.index, f.m, layer});
            }
        }
    }

    std::optional<Error> Finish()
    {
        m_drawing.encoding = Encoding();
        ResolveBlocks();
        m_zeroLayer = kNone;
        for (std::uint32_t i = 0; i < m_layers.m_layers.size(); ++i) {
            if (m_layers.m_layers[i].name == "0")
                m_zeroLayer = i;
        }
        // A drawing whose ENTITIES section is empty may keep its model space in the block.
        if (m_modelEntities == 0) {
            for (std::uint32_t i = 0; i < m_blocks.size(); ++i) {
                if (!IsModelSpace(m_blocks[i].name))
                    continue;
                Insert whole;
                whole.block = i;
                whole.known = true;
                whole.columns = whole.rows = 1;
                whole.layer = m_zeroLayer == kNone ? m_layers.Find("0", false) : m_zeroLayer;
                m_pending.push_back(
                    {m_direct.size(), static_cast<std::uint32_t>(m_inserts.size())});
                m_inserts.push_back(whole);
                break;
            }
        }
        m_open.assign(m_blocks.size(), false);
        m_into = &m_fromInserts;
        for (Pending& p : m_pending) {
            const std::size_t before = m_fromInserts.size();
            Expand(p.insert);
            p.count = m_fromInserts.size() - before;
        }
        m_drawing.units = UnitsOf(m_drawing.insunits);
        GatherCandidates();
        if (m_drawing.candidates.empty())
            return Error{ErrorKind::NoCircle, 0};

        m_drawing.layers = std::move(m_layers.m_layers);
        m_drawing.kinds = std::move(m_kinds.m_kinds);
        if (m_drawing.encoding == NameEncoding::Cp932) {
            for (Layer& layer : m_drawing.layers)
                layer.name = ResolveMultibyteEscapes(layer.name);
        }
        for (std::size_t i = 0; i < m_warnings.size(); ++i) {
            if (m_warnings[i] > 0)
                m_drawing.warnings.push_back({static_cast<Warning::Kind>(i), m_warnings[i]});
        }
        return std::nullopt;
    }

    static Units UnitsOf(int insunits)
    {
        return insunits >= 0 && insunits < static_cast<int>(Units::Unknown)
                   ? static_cast<Units>(insunits)
                   : Units::Unknown;
    }

    // The candidates drawn directly and those of the inserts, each insert's in its place, into
    // one vector of the exact size: the window keeps it while it is open. The parts are freed
    // as they are copied, so that the memory holds each candidate about once. A candidate
    // beyond kMaxMillimetres is left out here, once the unit is known.
    void GatherCandidates()
    {
        const double per = MillimetresPer(m_drawing.units);
        const double bound = kMaxMillimetres / (per > 0 ? per : MillimetresPer(Units::Metre));
        std::uint32_t far = 0;
        std::vector<Candidate>& all = m_drawing.candidates;
        all.reserve(m_direct.size() + m_fromInserts.size());
        const auto move = [&](CandidateBlocks& from, std::size_t count) {
            from.TakeFront(count, [&](const Candidate& c) {
                if (std::abs(c.x) <= bound && std::abs(c.y) <= bound &&
                    m_kinds.m_kinds[c.kind].diameter <= bound)
                    all.push_back(c);
                else
                    ++far;
            });
        };
        std::size_t copied = 0;
        for (const Pending& p : m_pending) {
            move(m_direct, p.at - copied);
            copied = p.at;
            move(m_fromInserts, p.count);
        }
        move(m_direct, m_direct.size());
        if (far > 0)
            Warn(Warning::Kind::NotFinite, far);
    }

    // \M+1XXXX: the code page 932 character XXXX (hex), as two bytes.
    static std::string ResolveMultibyteEscapes(std::string_view name)
    {
        std::string out;
        out.reserve(name.size());
        for (std::size_t i = 0; i < name.size();) {
            unsigned value = 0;
            if (name.substr(i, 4) == "\\M+1" && name.size() - i >= 8) {
                const std::string_view hex = name.substr(i + 4, 4);
                const auto [end, ec] = std::from_chars(hex.data(), hex.data() + 4, value, 16);
                if (ec == std::errc() && end == hex.data() + 4 &&
                    IsCp932Lead(static_cast<char>(value >> 8))) {
                    out += static_cast<char>(value >> 8);
                    out += static_cast<char>(value & 0xFF);
                    i += 8;
                    continue;
                }
            }
            out += name[i++];
        }
        return out;
    }

    // An insert being expanded: its copy (of a MINSERT's rows and columns) and item in hand.
    struct Frame {
        std::uint32_t insert;
        Affine holder; // the holder's coordinates to the world's
        // What the contents on layer "0" get, already worked out through the holders.
        std::uint32_t layer;
        int column = 0, row = 0;
        // The next item of the block, for the copy in hand.
        std::size_t item = 0;
        // True while a copy is being gone through; false when the next copy is due.
        bool open = false;
        Affine m{}; // the present copy's block coordinates to the world's
    };
    struct Pending {
        std::size_t at; // where in the candidates drawn directly the insert's copies go
        std::uint32_t insert;
        std::size_t count = 0; // the candidates of its expansion
    };
    // No block open, or no layer "0".
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

    Groups m_groups;
    std::string m_carry; // the start of a group that the bytes so far did not complete
    bool m_first = true; // no group read yet
    bool m_stopped = false;
    bool m_trailing = false; // after a line that is no group code
    bool m_trailingText = false;
    bool m_trailingNewline = false;
    std::size_t m_trailingLine = 0;
    Drawing m_drawing;
    std::optional<Error> m_error;
    Section m_section = Section::None;
    bool m_ended = false;
    bool m_cp932 = true; // as Encoding() gives it for the header read so far
    std::string m_variable;
    Record m_record;
    RecordNames m_names;
    Layers m_layers;
    std::vector<Block> m_blocks;
    std::vector<Shape> m_shapes;
    std::vector<Insert> m_inserts;
    std::vector<Pending> m_pending;
    // The candidates drawn directly, in the order drawn, and those of the inserts' expansions, in
    // the order of m_pending; Emit adds to the one that m_into points to.
    CandidateBlocks m_direct, m_fromInserts;
    Kinds m_kinds;
    CandidateBlocks* m_into = &m_direct;
    std::vector<Frame> m_stack;
    std::vector<bool> m_open; // a block each: being expanded, so not to be inserted again
    std::uint32_t m_block = kNone;
    std::uint32_t m_zeroLayer = kNone;
    std::size_t m_modelEntities = 0;
    std::size_t m_expanded = 0;
    std::array<std::uint32_t, 6> m_warnings{};
};

// A DWG starts with its version, such as AC1015 or AC2.10. An ASCII DXF starts with a group code
// and cannot match.
bool IsDwg(std::string_view bytes)
{
    return bytes.size() >= 6 && (bytes.starts_with("AC1") || bytes.starts_with("AC2")) &&
           ((bytes[3] >= '0' && bytes[3] <= '9') || bytes[3] == '.');
}

// Example: U+7A74 is below 0x10000 and gives 0xE7 0xA9 0xB4, from its top 4, middle 6 and low 6
// bits. Surrogates are not tested here: the caller keeps them out.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The code unit of a \U+XXXX at the start of text, if there is one.
std::optional<char32_t> UnicodeEscape(std::string_view text)
{
    // Seven characters are needed, which also keeps the four digits read below inside the text.
    if (text.size() < 7 || !(text.starts_with("\\U+") || text.starts_with("\\u+")))
        return std::nullopt;
    unsigned value = 0;
    const char* digits = text.data() + 3;
    const auto [end, ec] = std::from_chars(digits, digits + 4, value, 16);
    // Fewer than four hex digits make the parse stop early, and the escape is then no escape.
    if (ec != std::errc() || end != digits + 4)
        return std::nullopt;
    return static_cast<char32_t>(value);
}

} // namespace

PieceReader::PieceReader() = default;
PieceReader::~PieceReader() = default;

void PieceReader::Add(std::string_view bytes)
{
    if (m_reading) {
        m_reading->Add(bytes);
        return;
    }
    if (m_error)
        return;
    if (m_head.empty() && bytes.size() >= kHeadBytes) {
        Start(bytes);
        return;
    }
    m_head.append(bytes);
    if (m_head.size() >= kHeadBytes) {
        const std::string head = std::move(m_head);
        Start(head);
    }
}

bool PieceReader::Finish(Drawing& drawing, Error& error)
{
    if (!m_reading && !m_error) {
        const std::string head = std::move(m_head);
        Start(head);
    }
    if (!m_error)
        m_error = m_reading->End();
    if (m_error) {
        error = *m_error;
        return false;
    }
    drawing = m_reading->TakeDrawing();
    return true;
}

void PieceReader::Start(std::string_view bytes)
{
    if (IsDwg(bytes)) {
        m_error = Error{ErrorKind::Dwg, 0};
        return;
    }
    if (bytes.starts_with(kBinarySentinel)) {
        const std::string_view groups = bytes.substr(kBinarySentinel.size());
        if (groups.empty()) {
            m_error = Error{ErrorKind::CutShort, 0};
            return;
        }
        // The first group is (0, "SECTION") or a comment (999): in R13 and later its code takes
        // two bytes, 00 00 or E7 03; R12 writes 00 then the text, or FF E7 03.
        const bool wide =
            groups.starts_with(std::string_view("\0\0", 2)) || groups.starts_with("\xE7\x03");
        m_reading = std::make_unique<Reader<BinaryGroups>>(BinaryGroups(wide));
        m_reading->Add(groups);
        return;
    }
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    m_reading = std::make_unique<Reader<AsciiGroups>>(AsciiGroups{});
    m_reading->Add(bytes);
}

bool ReadDxfInto(std::string_view bytes, Drawing& drawing, Error& error)
{
    PieceReader reader;
    reader.Add(bytes);
    return reader.Finish(drawing, error);
}

double MillimetresPer(Units units)
{
    // The US survey foot is 1200/3937 m; the light year and the parsec as the IAU defines them.
    constexpr double kSurveyFoot = 1'200'000.0 / 3937;
    constexpr std::array<double, static_cast<std::size_t>(Units::Unknown) + 1> kMillimetres{
        0,                                           // Unitless
        25.4,                                        // Inch
        304.8,                                       // Foot
        1'609'344,                                   // Mile
        1,                                           // Millimetre
        10,                                          // Centimetre
        1e3,                                         // Metre
        1e6,                                         // Kilometre
        25.4e-6,                                     // Microinch
        25.4e-3,                                     // Mil
        914.4,                                       // Yard
        1e-7,                                        // Angstrom
        1e-6,                                        // Nanometre
        1e-3,                                        // Micron
        100,                                         // Decimetre
        1e4,                                         // Decametre
        1e5,                                         // Hectometre
        1e12,                                        // Gigametre
        1.495978707e14,                              // AstronomicalUnit
        9.4607304725808e18,                          // LightYear
        1.495978707e14 * 648'000 / std::numbers::pi, // Parsec
        kSurveyFoot,                                 // UsSurveyFoot
        kSurveyFoot / 12,                            // UsSurveyInch
        kSurveyFoot * 3,                             // UsSurveyYard
        kSurveyFoot * 5280,                          // UsSurveyMile
        0,                                           // Unknown
    };
    return kMillimetres[static_cast<std::size_t>(units)];
}

std::string ResolveUnicodeEscapes(std::string_view utf8)
{
    std::string out;
    // Enough for the result: 7 characters become at most 3 bytes, and the 14 of a pair become 4.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        if (const std::optional<char32_t> unit = UnicodeEscape(utf8.substr(i))) {
            char32_t c = *unit;
            std::size_t length = 7;
            if (c >= 0xD800 && c <= 0xDBFF) {
                // The second half must follow directly. At the end of the text the substring is
                // empty and gives nothing.
                const std::optional<char32_t> low = UnicodeEscape(utf8.substr(i + 7));
                if (!low || *low < 0xDC00 || *low > 0xDFFF) {
                    // Only the backslash is copied, and the scan goes on behind it: the rest
                    // follows as plain text, and an escape after the lone surrogate is still
                    // resolved.
                    out += utf8[i++];
                    continue;
                }
                // Example: \U+D83D\U+DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (*low - 0xDC00);
                length = 14;
            } else if (c >= 0xDC00 && c <= 0xDFFF) {
                out += utf8[i++];
                continue;
            }
            AppendUtf8(out, c);
            i += length;
            continue;
        }
        out += utf8[i++];
    }
    return out;
}

} // namespace dxf
