#include "nc/HoleCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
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
// 50. The digits are gathered as an integer and divided once, so 50.123 is the nearest double.
std::optional<Number> ReadNumber(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    double mantissa = 0;
    int decimals = 0;
    int digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            mantissa = mantissa * 10 + (c - '0');
            ++digits;
            if (point)
                ++decimals;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;
    static constexpr std::array<double, 16> kPowers{1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double scale = decimals < static_cast<int>(kPowers.size())
                             ? kPowers[static_cast<std::size_t>(decimals)]
                             : std::pow(10.0, decimals);
    const double value = mantissa / scale;
    return Number{negative ? -value : value, point};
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

// The words of one block, comments left out. A word is a letter and what follows it up to the
// next letter, blank or comment.
template <class Visit> void ForEachWord(std::string_view line, Visit&& visit)
{
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == '(') {
            const std::size_t close = line.find(')', i);
            if (close == std::string_view::npos)
                return;
            i = close + 1;
        } else if (IsLetter(c)) {
            std::size_t end = i + 1;
            while (end < line.size() && !IsLetter(line[end]) && line[end] != '(' &&
                   line[end] != ' ' && line[end] != '\t')
                ++end;
            visit(Word{Upper(c), line.substr(i, end - i)});
            i = end;
        } else {
            ++i;
        }
    }
}

struct Block {
    std::optional<Word> x, y, z, t, k;
    bool absolute = false, incremental = false, cancel = false, returns = false;
    int cycle = 0;
};

Block ReadBlock(std::string_view line)
{
    Block block;
    ForEachWord(line, [&block](const Word& word) {
        switch (word.letter) {
        case 'X':
            block.x = word;
            break;
        case 'Y':
            block.y = word;
            break;
        case 'Z':
            block.z = word;
            break;
        case 'T':
            block.t = word;
            break;
        case 'K':
            block.k = word;
            break;
        case 'G': {
            const auto g = ReadNumber(word.value());
            if (!g || g->value != std::floor(g->value))
                break;
            const int code = static_cast<int>(g->value);
            block.absolute |= code == 90;
            block.incremental |= code == 91;
            block.cancel |= code == 80;
            block.returns |= code == 28 || code == 30;
            if (IsCycle(code))
                block.cycle = code;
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

    void readLine(std::string_view line, std::uint32_t number)
    {
        const Block block = ReadBlock(line);
        if (block.absolute)
            m_absolute = true;
        if (block.incremental)
            m_absolute = false;
        if (block.cancel)
            m_cycle = 0;
        if (block.cycle)
            m_cycle = block.cycle;
        if (block.t)
            m_tool = toolIndex(block.t->value());
        if (block.returns)
            return;

        bool warned = false;
        const auto move = [&](const std::optional<Word>& word, double& axis) {
            if (!word)
                return;
            const auto read = ReadNumber(word->value());
            if (!read) {
                warn({number, UnreadKind(*word), std::string(word->text)});
                warned = true;
                return;
            }
            double mm = read->value;
            if (!read->point) {
                mm *= kLeastIncrement;
                // X0 is the same in both readings: nothing to warn of.
                if (mm != 0) {
                    warn({number, HoleWarningKind::NoDecimalPoint, std::string(word->text), mm});
                    warned = true;
                }
            }
            axis = m_absolute ? mm : axis + mm;
        };
        move(block.x, m_x);
        move(block.y, m_y);
        if (!m_cycle) {
            m_depth = std::numeric_limits<double>::quiet_NaN();
            return;
        }
        if (block.z) {
            if (const auto z = ReadNumber(block.z->value()))
                m_depth = z->value;
        }
        if ((!block.x && !block.y) || IsZero(block.k))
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
    static HoleWarningKind UnreadKind(const Word& word)
    {
        const std::string_view value = word.value();
        return value.find_first_not_of("+-.") == std::string_view::npos
                   ? HoleWarningKind::NoNumber
                   : HoleWarningKind::NotANumber;
    }

    static bool IsZero(const std::optional<Word>& k)
    {
        if (!k)
            return false;
        const auto read = ReadNumber(k->value());
        return read && read->value == 0;
    }

    static std::string PositionWords(const Block& block)
    {
        std::string words;
        if (block.x)
            words += block.x->text;
        if (block.y)
            words += block.y->text;
        return words;
    }

    void warn(HoleWarning warning) { m_reading.warnings.push_back(std::move(warning)); }

    std::uint16_t toolIndex(std::string_view tool)
    {
        auto& tools = m_reading.tools;
        const auto found = std::find(tools.begin(), tools.end(), tool);
        if (found != tools.end())
            return static_cast<std::uint16_t>(found - tools.begin());
        if (tools.size() == kNoTool - 1)
            return kNoTool - 2; // tens of thousands of tools: the last ones share one entry
        tools.emplace_back(tool);
        return static_cast<std::uint16_t>(tools.size() - 1);
    }

    HoleReading& m_reading;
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
    reading.holes.reserve(
        static_cast<std::size_t>(std::count(program.begin(), program.end(), '\n') + 1));
    Reader reader(reading);
    std::uint32_t number = 1;
    std::size_t start = 0;
    while (start <= program.size()) {
        std::size_t end = program.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = program.size();
        reader.readLine(program.substr(start, end - start), number++);
        if (end == program.size())
            break;
        start =
            end +
            (program[end] == '\r' && end + 1 < program.size() && program[end + 1] == '\n' ? 2 : 1);
    }
    return reading;
}

std::string WarningText(const HoleWarning& warning)
{
    switch (warning.kind) {
    case HoleWarningKind::NoDecimalPoint: {
        char mm[64];
        std::snprintf(mm, sizeof mm, "%.3f", warning.value);
        return warning.word + " に小数点がありません。" + mm + " mm として読まれます";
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
