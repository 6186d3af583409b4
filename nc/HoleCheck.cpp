#include "nc/HoleCheck.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

namespace nc {

namespace {

constexpr double kLeastIncrement = 0.001; // mm, the unit of a coordinate without a point

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

struct Number {
    double value;
    bool point;
};

// An optional sign, then digits with at most one point and at least one digit: 50., -30.5, .5,
// 50. std::from_chars gives the nearest double on every system, where a division by a power of
// ten from the C library does not.
std::optional<Number> ReadNumber(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::string_view digits = text.substr(i);
    bool point = false;
    bool anyDigit = false;
    for (const char c : digits) {
        if (IsDigit(c))
            anyDigit = true;
        else if (c == '.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (!anyDigit)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                              std::chars_format::fixed);
    if (error == std::errc::result_out_of_range) {
        // Too small for a double reads as 0, too large as infinity, which the caller warns of.
        const std::string_view whole = digits.substr(0, digits.find('.'));
        value = whole.find_first_not_of('0') == std::string_view::npos
                    ? 0.0
                    : std::numeric_limits<double>::infinity();
    } else if (error != std::errc{} || end != digits.data() + digits.size())
        return std::nullopt;
    return Number{negative ? -value : value, point};
}

// Eight characters at a time: a plain count is not vectorised and took a third of the reading.
std::size_t CountLineFeeds(std::string_view text)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        const std::uint64_t x = word ^ (kOnes * '\n'); // a zero byte where a line feed was
        // The top bit of each byte that is not zero; the zero bytes are the rest.
        const std::uint64_t nonZero = (((x & kLow7) + kLow7) | x) & ~kLow7;
        count += 8 - static_cast<std::size_t>(std::popcount(nonZero));
    }
    for (; i < text.size(); ++i)
        count += text[i] == '\n';
    return count;
}

bool IsCycle(int g)
{
    return g == 73 || g == 74 || g == 76 || (g >= 81 && g <= 89);
}

struct Word {
    char letter;
    std::string_view text; // the letter and its value as written
    std::string_view value() const { return text.substr(1); }
};

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// What ends a word besides the next letter: a blank, a comment or the line's end.
bool EndsWord(char c)
{
    return c == ' ' || c == '\t' || c == '(' || IsLineEnd(c) || IsLetter(c);
}

// The words of the line that starts at `at`, comments left out; returns where the line ends. A
// word is a letter and what follows it up to the next letter, blank or comment. One pass over the
// characters, since a program may be tens of megabytes long.
template <class Visit> std::size_t ForEachWord(std::string_view text, std::size_t at, Visit&& visit)
{
    std::size_t i = at;
    while (i < text.size() && !IsLineEnd(text[i])) {
        const char c = text[i];
        if (c == '(') {
            while (i < text.size() && text[i] != ')' && !IsLineEnd(text[i]))
                ++i;
            if (i < text.size() && text[i] == ')')
                ++i;
        } else if (IsLetter(c)) {
            std::size_t end = i + 1;
            while (end < text.size() && !EndsWord(text[end]))
                ++end;
            visit(Word{Upper(c), text.substr(i, end - i)});
            i = end;
        } else {
            ++i;
        }
    }
    return i;
}

// Each word as written, letter included; empty where the block has none. Of two G codes of one
// group in a block the last one written counts, as on the control.
struct Block {
    std::string_view x, y, z, t, k;
    int distance = 0; // 90 or 91; 0: neither
    int cycle = -1;   // 80 or a cycle's code; -1: neither
    bool returns = false;
};

// The block of the line that starts at `at`; `end` is where the line ends.
Block ReadBlock(std::string_view text, std::size_t at, std::size_t& end)
{
    Block block;
    end = ForEachWord(text, at, [&block](const Word& word) {
        switch (word.letter) {
        case 'X':
            block.x = word.text;
            break;
        case 'Y':
            block.y = word.text;
            break;
        case 'Z':
            block.z = word.text;
            break;
        case 'T':
            block.t = word.text;
            break;
        case 'K':
            block.k = word.text;
            break;
        case 'G': {
            const auto g = ReadNumber(word.value());
            // G81.1, G-81 or G239045617890 is none of the codes read here.
            if (!g || g->value != std::floor(g->value) || g->value < 0 || g->value > 1000)
                break;
            const int code = static_cast<int>(g->value);
            if (code == 90 || code == 91)
                block.distance = code;
            if (code == 80 || IsCycle(code))
                block.cycle = code;
            block.returns |= code == 28 || code == 30;
            break;
        }
        default:
            break;
        }
    });
    return block;
}

class Reader {
public:
    explicit Reader(HoleReading& reading) : m_reading(reading) {}

    void readBlock(const Block& block, std::uint32_t number)
    {
        if (block.distance)
            m_absolute = block.distance == 90;
        if (block.cycle >= 0)
            m_cycle = block.cycle == 80 ? 0 : block.cycle;
        // "TM06", a T without its number, sets no tool: the holes after it are outside any.
        if (!block.t.empty())
            m_tool = block.t.size() > 1 ? toolIndex(block.t.substr(1)) : kNoTool;
        if (block.returns)
            return;

        bool warned = false;
        const auto move = [&](std::string_view word, double& axis) {
            if (word.empty())
                return;
            const auto read = ReadNumber(word.substr(1));
            // Beyond a double's range, or adding up to it under G91, no place can be drawn.
            const auto unread = [&](HoleWarningKind kind) {
                warn({number, kind, std::string(word)});
                warned = true;
            };
            if (!read)
                return unread(UnreadKind(word));
            if (!std::isfinite(read->value))
                return unread(HoleWarningKind::NotANumber);
            double mm = read->value;
            if (!read->point) {
                mm *= kLeastIncrement;
                // X0 is the same in both readings: nothing to warn of.
                if (mm != 0) {
                    warn({number, HoleWarningKind::NoDecimalPoint, std::string(word), mm});
                    warned = true;
                }
            }
            const double moved = m_absolute ? mm : axis + mm;
            if (!std::isfinite(moved))
                return unread(HoleWarningKind::NotANumber);
            axis = moved;
        };
        move(block.x, m_x);
        move(block.y, m_y);
        if (!m_cycle) {
            m_depth = std::numeric_limits<double>::quiet_NaN();
            return;
        }
        if (!block.z.empty()) {
            if (const auto z = ReadNumber(block.z.substr(1)))
                m_depth = z->value;
        }
        if ((block.x.empty() && block.y.empty()) || IsZero(block.k))
            return;
        if (m_tool == kNoTool) {
            warn({number, HoleWarningKind::NoTool, PositionWords(block)});
            warned = true;
        }
        m_reading.holes.push_back(
            {m_x, m_y, m_depth, number, m_tool, static_cast<std::uint8_t>(m_cycle), warned});
    }

private:
    // "X" or "X-": no number at all; "X1.2.3" or "XA": something that is not one.
    static HoleWarningKind UnreadKind(std::string_view word)
    {
        return word.find_first_not_of("+-.", 1) == std::string_view::npos
                   ? HoleWarningKind::NoNumber
                   : HoleWarningKind::NotANumber;
    }

    static bool IsZero(std::string_view k)
    {
        if (k.empty())
            return false;
        const auto read = ReadNumber(k.substr(1));
        return read && read->value == 0;
    }

    static std::string PositionWords(const Block& block)
    {
        return std::string(block.x) + std::string(block.y);
    }

    void warn(HoleWarning warning) { m_reading.warnings.push_back(std::move(warning)); }

    std::uint16_t toolIndex(std::string_view tool)
    {
        auto& tools = m_reading.tools;
        if (const auto found = m_toolIndex.find(std::string(tool)); found != m_toolIndex.end())
            return found->second;
        if (tools.size() == kNoTool - 1)
            return kNoTool - 2; // tens of thousands of tools: the last ones share one entry
        tools.emplace_back(tool);
        const auto index = static_cast<std::uint16_t>(tools.size() - 1);
        m_toolIndex.emplace(tools.back(), index);
        return index;
    }

    HoleReading& m_reading;
    std::unordered_map<std::string, std::uint16_t> m_toolIndex; // into m_reading.tools
    bool m_absolute = true;
    int m_cycle = 0;
    std::uint16_t m_tool = kNoTool;
    double m_x = 0;
    double m_y = 0;
    double m_depth = std::numeric_limits<double>::quiet_NaN();
};

} // namespace

HoleReading ReadHoles(std::string_view program)
{
    HoleReading reading;
    // Nearly every line of a long program is a position: one allocation instead of a doubling
    // that would hold twice the holes for a moment.
    reading.holes.reserve(CountLineFeeds(program) + 1);
    Reader reader(reading);
    std::uint32_t number = 1;
    for (std::size_t start = 0;; ++number) {
        std::size_t end = start;
        reader.readBlock(ReadBlock(program, start, end), number);
        if (end == program.size())
            break;
        const bool crLf =
            program[end] == '\r' && end + 1 < program.size() && program[end + 1] == '\n';
        start = end + (crLf ? 2 : 1);
    }
    return reading;
}

std::string WarningText(const HoleWarning& warning)
{
    switch (warning.kind) {
    case HoleWarningKind::NoDecimalPoint: {
        // to_chars writes "." whatever the locale says, unlike printf.
        // Room for the largest double: 309 digits, the sign, the point and three decimals.
        std::array<char, 320> mm{};
        const auto written = std::to_chars(mm.data(), mm.data() + mm.size(), warning.value,
                                           std::chars_format::fixed, 3);
        return warning.word + " に小数点がありません。" + std::string(mm.data(), written.ptr) +
               " mm として読まれます";
    }
    case HoleWarningKind::NoNumber:
        return warning.word + " に数値がありません";
    case HoleWarningKind::NotANumber:
        return warning.word + " は数値として読めません";
    case HoleWarningKind::NoTool:
        return warning.word + " の穴に工具（T）の指定がありません";
    }
    return warning.word;
}

} // namespace nc
