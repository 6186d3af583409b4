// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "nc/HoleCheck.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

namespace nc {

namespace {

constexpr double kLeastIncrement = 0.001; // mm, the unit of a length without a point
constexpr double kMaxRepeat = 9999;       // the largest K the control takes
// Holes that G91 repeats add beyond the first of each block: a line "X1.K9999" of nine bytes
// would otherwise make 320 kB of holes.
constexpr std::size_t kMaxSteppedHoles = std::size_t{1} << 20;

constexpr bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

constexpr bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

constexpr char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

struct Number {
    double value = 0;
    bool point = false;
};

// An optional sign, then digits with at most one point and at least one digit: 50., -30.5, .5,
// 50. std::from_chars gives the nearest double on every system, where a division by a power of
// ten from the C library does not; it also refuses what is not such a number, since a word's
// value holds no letter (no "inf" or "nan"). Through a reference rather than an optional, which
// the compiler stores a byte at a time and loads whole, stalling the reading of every number.
bool ReadNumber(std::string_view text, Number& number)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text[0] == '+' || text[0] == '-')
        return false;
    double value = 0;
    const char* const last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value, std::chars_format::fixed);
    if (error == std::errc::result_out_of_range) {
        // Too small for a double reads as 0, too large as infinity, which the caller warns of.
        if (text.find_first_not_of("0123456789.") != std::string_view::npos ||
            std::count(text.begin(), text.end(), '.') > 1)
            return false;
        const std::string_view whole = text.substr(0, text.find('.'));
        value = whole.find_first_not_of('0') == std::string_view::npos
                    ? 0.0
                    : std::numeric_limits<double>::infinity();
    } else if (error != std::errc{} || end != last) {
        return false;
    }
    number.value = negative ? -value : value;
    number.point = std::find(text.begin(), text.end(), '.') != text.end();
    return true;
}

// A whole number from 0 to `max`, as a G or M code or a count is written.
std::optional<int> ReadCode(std::string_view text, double max)
{
    Number read;
    if (!ReadNumber(text, read) || read.value != std::floor(read.value) || read.value < 0 ||
        read.value > max)
        return std::nullopt;
    return static_cast<int>(read.value);
}

// The lines that hold an X or a Y, comments included: as many holes as a program can have
// without repeats, and a close count for one made of positions. Lines are found by their LF,
// which the library finds many characters at a time; a text with CR alone counts as one line
// and its holes are gathered by doubling.
std::size_t CountPositionLines(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t start = 0; start < text.size();) {
        const void* found = std::memchr(text.data() + start, '\n', text.size() - start);
        const std::size_t end =
            found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
                  : text.size();
        for (std::size_t i = start; i < end; ++i) {
            const char lower = static_cast<char>(text[i] | 0x20);
            if (lower == 'x' || lower == 'y') {
                ++count;
                break;
            }
        }
        start = end + 1;
    }
    return count;
}

bool IsCycle(int g)
{
    return g == 73 || g == 74 || g == 76 || (g >= 81 && g <= 89);
}

// The code point of the UTF-8 sequence at text[i] and its length; U+FFFD and 1 for a byte that
// starts none.
std::pair<char32_t, std::size_t> DecodeUtf8(std::string_view text, std::size_t i)
{
    constexpr std::pair<char32_t, std::size_t> kInvalid{0xFFFD, 1};
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t code = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1FU;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0FU;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07U;
        least = 0x10000;
    } else {
        return kInvalid;
    }
    if (text.size() - i < length)
        return kInvalid;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0U) != 0x80U)
            return kInvalid;
        code = (code << 6) | (next & 0x3FU);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return kInvalid;
    return {code, length};
}

enum class CharClass : std::uint8_t { Other, Letter, Blank, Comment, NotAscii, LineEnd };

constexpr std::array<CharClass, 256> kCharClasses = [] {
    std::array<CharClass, 256> classes{};
    for (std::size_t c = 0; c < classes.size(); ++c) {
        const auto ch = static_cast<char>(c);
        classes[c] = IsLetter(ch)    ? CharClass::Letter
                     : IsBlank(ch)   ? CharClass::Blank
                     : ch == '('     ? CharClass::Comment
                     : IsLineEnd(ch) ? CharClass::LineEnd
                     : c >= 0x80     ? CharClass::NotAscii
                                     : CharClass::Other;
    }
    return classes;
}();

// A letter and what follows it up to the next letter, comment or line end, trailing blanks left
// out.
struct Word {
    std::string_view text;
    bool blanks = false; // blanks or tabs inside, which the value leaves out

    bool empty() const { return text.empty(); }

    // The value without its letter and without blanks; `scratch` holds it where the word has
    // blanks, which is rare.
    std::string_view value(std::string& scratch) const
    {
        if (!blanks)
            return text.substr(1);
        scratch.clear();
        for (const char c : text.substr(1)) {
            if (!IsBlank(c))
                scratch += c;
        }
        return scratch;
    }
};

// The words of one line. Of two words of one letter, or two G codes of one group, the last one
// written counts, as on the control. One serves the whole reading, emptied for each line by
// reset(): clearing all its words for each of millions of lines took a tenth of the reading.
struct Block {
    // P, F, I and J only for a BlockListener.
    enum Letter : std::uint8_t { X, Y, Z, R, Q, T, K, P, F, I, J, kLetters };

    std::array<Word, kLetters> words; // those in `present`
    std::uint16_t present = 0;        // a bit for each letter
    std::string_view shift;           // the first G52 or G92
    std::string_view workSystemWord;  // the last of G54 to G59
    int workSystem = 0;               // its code; 0: none
    std::string_view end;             // M02 or M30
    int distance = 0;                 // 90 or 91; 0: neither
    int motion = -1;                  // a cycle's code; 0: G00 to G03 or G80; -1: none of them
    int group1 = -1;                  // the code as written: 0 to 3, 80 or a cycle
    int retract = 0;                  // 98 or 99; 0: neither
    bool noPosition = false;
    bool dwell = false;   // G04
    bool machine = false; // G28, G30 or G53
    bool toolChange = false;
    bool percent = false; // the line starts with %
    bool any = false;     // any word at all

    void reset()
    {
        present = 0;
        shift = workSystemWord = end = {};
        workSystem = distance = 0;
        motion = group1 = -1;
        retract = 0;
        noPosition = dwell = machine = toolChange = percent = any = false;
    }

    void set(Letter letter, const Word& word)
    {
        words[letter] = word;
        present = static_cast<std::uint16_t>(present | 1U << letter);
    }

    const Word& operator[](Letter letter) const
    {
        static const Word none;
        return present & 1U << letter ? words[letter] : none;
    }
};

// Each upper-case letter's place in Block::words; kLetters for the rest.
constexpr std::array<Block::Letter, 256> kHeldLetters = [] {
    std::array<Block::Letter, 256> held{};
    held.fill(Block::kLetters);
    held['X'] = Block::X;
    held['Y'] = Block::Y;
    held['Z'] = Block::Z;
    held['R'] = Block::R;
    held['Q'] = Block::Q;
    held['T'] = Block::T;
    held['K'] = Block::K;
    held['P'] = Block::P;
    held['F'] = Block::F;
    held['I'] = Block::I;
    held['J'] = Block::J;
    return held;
}();

enum class Outcome : std::uint8_t {
    Next,
    End,     // the program ends with this block
    Restart, // an M06 in a program read so far by its T words
};

class Reader {
public:
    Reader(std::string_view text, ToolRule rule, std::size_t holes, BlockListener* listener)
        : m_text(text), m_listener(listener)
    {
        if (m_listener)
            m_listener->begin(rule);
        m_reading.toolRule = rule;
        // One allocation instead of a doubling that would hold twice the holes for a moment.
        m_reading.holes.reserve(holes);
    }

    // The whole text; false where an M06 asks for a reading by the other rule.
    bool read()
    {
        std::uint32_t number = 1;
        for (std::size_t start = 0;; ++number) {
            const std::size_t end = scan(start, number, m_block);
            const Outcome outcome = readBlock(m_block, number, end);
            if (outcome == Outcome::Restart)
                return false;
            if (outcome == Outcome::End)
                break;
            if (end == m_text.size())
                break;
            const bool crLf =
                m_text[end] == '\r' && end + 1 < m_text.size() && m_text[end + 1] == '\n';
            start = end + (crLf ? 2 : 1);
        }
        // Beyond half as much again as it holds, as when most lines with X or Y were moves.
        std::vector<Hole>& holes = m_reading.holes;
        if (holes.capacity() - holes.size() > holes.size() / 2)
            holes.shrink_to_fit();
        return true;
    }

    HoleReading take() { return std::move(m_reading); }

private:
    // Fills `block` from the line that starts at `at`, warns of characters outside ASCII, and
    // returns where the line ends. One pass over the characters, since a program may be tens of
    // megabytes long.
    std::size_t scan(std::size_t at, std::uint32_t number, Block& block)
    {
        const std::string_view text = m_text;
        block.reset();
        std::size_t i = at;
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        block.percent = i < text.size() && text[i] == '%';
        std::size_t wordStart = std::string_view::npos;
        std::size_t wordEnd = 0;
        bool blank = false;  // a blank since the word's last character
        bool blanks = false; // a blank inside the word
        const auto finish = [&] {
            if (wordStart != std::string_view::npos)
                takeWord(
                    Word{std::string_view(text.data() + wordStart, wordEnd - wordStart), blanks},
                    block);
            wordStart = std::string_view::npos;
        };
        while (i < text.size()) {
            switch (kCharClasses[static_cast<unsigned char>(text[i])]) {
            case CharClass::Other: {
                // Digits, signs and points, the most of a program, in one go.
                std::size_t next = i + 1;
                while (next < text.size() &&
                       kCharClasses[static_cast<unsigned char>(text[next])] == CharClass::Other)
                    ++next;
                i = wordEnd = next;
                blanks |= blank;
                blank = false;
                break;
            }
            case CharClass::Letter:
                finish();
                wordStart = i;
                wordEnd = ++i;
                blank = blanks = false;
                break;
            case CharClass::Blank:
                blank = true;
                ++i;
                break;
            case CharClass::Comment:
                finish();
                while (i < text.size() && text[i] != ')' && !IsLineEnd(text[i]))
                    ++i;
                if (i < text.size() && text[i] == ')')
                    ++i;
                break;
            case CharClass::NotAscii:
                i = wordEnd = i + warnNotAscii(i, number);
                blanks |= blank;
                blank = false;
                break;
            case CharClass::LineEnd:
                finish();
                return i;
            }
        }
        finish();
        return i;
    }

    void takeWord(const Word& word, Block& block)
    {
        block.any = true;
        const char letter = Upper(word.text[0]);
        // The letters of positions first, by a table: they are nearly every word.
        if (const Block::Letter held = kHeldLetters[static_cast<unsigned char>(letter)];
            held != Block::kLetters)
            block.set(held, word);
        else if (letter == 'G' || letter == 'M')
            takeCode(letter, word, block);
    }

    void takeCode(char letter, const Word& word, Block& block)
    {
        // G81.1, G-81 or G239045617890 is none of the codes read here.
        const auto code = ReadCode(word.value(m_scratch), 1000);
        if (!code)
            return;
        if (letter == 'M') {
            block.toolChange |= code == 6;
            if (code == 2 || code == 30)
                block.end = word.text;
            return;
        }
        if (*code == 90 || *code == 91)
            block.distance = *code;
        if (*code <= 3 || *code == 80)
            block.motion = 0;
        if (IsCycle(*code))
            block.motion = *code;
        if (*code <= 3 || *code == 80 || IsCycle(*code))
            block.group1 = *code;
        if (*code == 98 || *code == 99)
            block.retract = *code;
        block.dwell |= *code == 4;
        block.machine |= *code == 28 || *code == 30 || *code == 53;
        block.noPosition |= *code == 4 || *code == 10 || *code == 28 || *code == 30 ||
                            *code == 52 || *code == 53 || *code == 92;
        if (block.shift.empty() && (*code == 52 || *code == 92))
            block.shift = word.text;
        if (*code >= 54 && *code <= 59) {
            block.workSystem = *code;
            block.workSystemWord = word.text;
        }
    }

    Outcome readBlock(const Block& block, std::uint32_t number, std::size_t end)
    {
        if (block.percent) {
            // The first % opens the program, as on a tape; the next one closes it.
            if (m_begun) {
                warnTextAfter(end, number, "%");
                return Outcome::End;
            }
            m_begun = true;
            return Outcome::Next;
        }
        m_begun |= block.any;
        if (block.toolChange && m_reading.toolRule == ToolRule::TWord)
            return Outcome::Restart;
        if (block.distance)
            m_absolute = block.distance == 90;
        if (block.motion >= 0)
            m_cycle = block.motion;
        if (!block.shift.empty())
            warnShift(number, block.shift);
        if (block.workSystem)
            readWorkSystem(block, number);
        readTool(block);
        // Before the block's holes, which are then known to be warned.
        if (!block.end.empty())
            warnTextAfter(end, number, block.end);
        m_drills = 0;
        if (!block.noPosition)
            readPositions(block, number);
        if (m_listener)
            tell(block, number);
        return block.end.empty() ? Outcome::Next : Outcome::End;
    }

    void tell(const Block& block, std::uint32_t number)
    {
        const auto value = [&](Block::Letter letter, bool isLength) {
            Number read;
            const Word& word = block[letter];
            if (word.empty() || !ReadNumber(word.value(m_scratch), read))
                return std::numeric_limits<double>::quiet_NaN();
            return isLength && !read.point ? read.value * kLeastIncrement : read.value;
        };
        ReadBlock told;
        told.line = number;
        told.motion = block.group1;
        told.cycle = m_cycle;
        told.retract = block.retract;
        told.absolute = m_absolute;
        told.positions = !block.noPosition;
        told.dwell = block.dwell;
        told.machine = block.machine;
        told.toolChange = block.toolChange;
        told.hasX = !block[Block::X].empty();
        told.hasY = !block[Block::Y].empty();
        told.tool = m_tool;
        told.drills = m_drills;
        told.x = m_x;
        told.y = m_y;
        told.stepX = m_stepX;
        told.stepY = m_stepY;
        told.wordX = told.wordZ = told.wordR = told.wordQ = told.wordP = told.wordF = told.wordI =
            told.wordJ = std::numeric_limits<double>::quiet_NaN();
        // Most blocks are positions alone, whose X is in told.x, read once in readPositions.
        constexpr unsigned kOthers =
            ~(1U << Block::X | 1U << Block::Y | 1U << Block::T | 1U << Block::K);
        if (block.present & kOthers || block.noPosition) {
            if (block.noPosition)
                told.wordX = value(Block::X, true);
            told.wordZ = value(Block::Z, true);
            told.wordR = value(Block::R, true);
            told.wordQ = value(Block::Q, true);
            told.wordP = value(Block::P, false);
            told.wordF = value(Block::F, false);
            told.wordI = value(Block::I, true);
            told.wordJ = value(Block::J, true);
        }
        m_listener->block(told);
    }

    void readTool(const Block& block)
    {
        // "TM06", a T without its number, sets no tool: the holes after it are outside any.
        if (!block[Block::T].empty()) {
            m_toolNamed = block[Block::T].text.size() > 1;
            if (m_toolNamed)
                m_nextTool = block[Block::T].value(m_scratch);
        }
        const bool changes =
            m_reading.toolRule == ToolRule::TWord ? !block[Block::T].empty() : block.toolChange;
        if (changes)
            m_tool = m_toolNamed ? toolIndex(m_nextTool) : kNoTool;
    }

    void readPositions(const Block& block, std::uint32_t number)
    {
        const auto stepX = m_stepX = move(block[Block::X], m_x, number);
        const auto stepY = m_stepY = move(block[Block::Y], m_y, number);
        double z = 0;
        if (length(block[Block::Z], number, true, z) && m_cycle)
            m_depth = z;
        double unused = 0;
        length(block[Block::R], number, false, unused);
        length(block[Block::Q], number, false, unused);
        if (!m_cycle) {
            m_depth = std::numeric_limits<double>::quiet_NaN();
            return;
        }
        if (block[Block::X].empty() && block[Block::Y].empty())
            return;
        const std::uint32_t count = m_drills = repeatCount(block[Block::K], number);
        if (count == 0)
            return;
        if (m_tool == kNoTool)
            warn({number, HoleWarningKind::NoTool,
                  std::string(block[Block::X].text) + std::string(block[Block::Y].text)});
        if (m_absolute || count == 1) {
            if (count > 1)
                m_reading.repeats.push_back(
                    {static_cast<std::uint32_t>(m_reading.holes.size()), count});
            addHole(number);
            return;
        }
        const bool drawAll = m_steppedHoles + (count - 1) <= kMaxSteppedHoles;
        if (drawAll)
            m_steppedHoles += count - 1;
        else if (!m_repeatsWarned) {
            warn({number, HoleWarningKind::TooManyRepeats, std::string(block[Block::K].text)});
            m_repeatsWarned = true;
        }
        for (std::uint32_t i = 1; i < count; ++i) {
            if (drawAll)
                addHole(number);
            m_x += stepX;
            m_y += stepY;
        }
        if (!drawAll)
            m_reading.repeats.push_back(
                {static_cast<std::uint32_t>(m_reading.holes.size()), count});
        addHole(number);
    }

    // Moves one axis by its word; returns the step that a repeat under G91 takes again.
    double move(const Word& word, double& axis, std::uint32_t number)
    {
        double mm = 0;
        if (!length(word, number, true, mm))
            return 0;
        const double moved = m_absolute ? mm : axis + mm;
        // Moves that add up beyond a double's range give no place to draw.
        if (!std::isfinite(moved)) {
            warn({number, HoleWarningKind::NotANumber, std::string(word.text)});
            return 0;
        }
        axis = moved;
        return mm;
    }

    // The millimetres of a length word, with its warnings; false for no word, or, where `used`,
    // for one that is not a number. A length that the picture does not use (R, Q) is only
    // checked for its decimal point. Through a reference, as ReadNumber; most blocks have no Z,
    // R or Q, which then costs no call.
    bool length(const Word& word, std::uint32_t number, bool used, double& mm)
    {
        return !word.empty() && readLength(word, number, used, mm);
    }

    bool readLength(const Word& word, std::uint32_t number, bool used, double& mm)
    {
        Number read;
        const bool isNumber = ReadNumber(word.value(m_scratch), read);
        if (!isNumber || !std::isfinite(read.value)) {
            if (used)
                warn({number, UnreadKind(word, isNumber), std::string(word.text)});
            return false;
        }
        mm = read.value;
        if (!read.point) {
            mm *= kLeastIncrement;
            // X0 is the same in both readings: nothing to warn of.
            if (mm != 0)
                warn({number, HoleWarningKind::NoDecimalPoint, std::string(word.text), mm});
        }
        return true;
    }

    // "X" or "X-": no number at all; "X1.2.3", "XA" or one beyond a double's range: something
    // that is not one.
    HoleWarningKind UnreadKind(const Word& word, bool beyondRange)
    {
        const std::string_view value = word.value(m_scratch);
        return !beyondRange && value.find_first_not_of("+-.") == std::string_view::npos
                   ? HoleWarningKind::NoNumber
                   : HoleWarningKind::NotANumber;
    }

    // 0 for K0, which only moves; 1 without K or for a K that is no count.
    std::uint32_t repeatCount(const Word& k, std::uint32_t number)
    {
        if (k.empty())
            return 1;
        const auto count = ReadCode(k.value(m_scratch), kMaxRepeat);
        if (!count) {
            warn({number, HoleWarningKind::BadRepeat, std::string(k.text)});
            return 1;
        }
        return static_cast<std::uint32_t>(*count);
    }

    void addHole(std::uint32_t number)
    {
        m_reading.holes.push_back({m_x, m_y, m_depth, number, m_tool,
                                   static_cast<std::uint8_t>(m_cycle), m_warnedLine == number});
    }

    std::size_t warnNotAscii(std::size_t at, std::uint32_t number)
    {
        const auto [code, length] = DecodeUtf8(m_text, at);
        warn({number, HoleWarningKind::NotAscii,
              code == 0xFFFD && length == 1 ? std::string("\xEF\xBF\xBD")
                                            : std::string(m_text.substr(at, length)),
              static_cast<double>(code)});
        return length;
    }

    // What follows the end, blank lines and a closing % aside, is text the control never reads.
    void warnTextAfter(std::size_t end, std::uint32_t number, std::string_view word)
    {
        if (m_text.find_first_not_of(" \t\r\n%", end) != std::string_view::npos)
            warn({number, HoleWarningKind::TextAfterEnd, std::string(word)});
    }

    void warn(HoleWarning warning)
    {
        m_warnedLine = warning.line;
        if (m_reading.warnings.size() < kMaxWarnings)
            m_reading.warnings.push_back(std::move(warning));
        else
            ++m_reading.warningsLeftOut;
    }

    std::uint16_t toolIndex(const std::string& tool)
    {
        auto& tools = m_reading.tools;
        if (const auto found = m_toolIndex.find(tool); found != m_toolIndex.end())
            return found->second;
        if (tools.size() == kNoTool - 1)
            return kNoTool - 2; // tens of thousands of tools: the last ones share one entry
        tools.push_back(tool);
        const auto index = static_cast<std::uint16_t>(tools.size() - 1);
        m_toolIndex.emplace(tool, index);
        return index;
    }

    void warnShift(std::uint32_t number, std::string_view word)
    {
        if (m_shiftWarned)
            return;
        warn({number, HoleWarningKind::CoordinateShift, std::string(word)});
        m_shiftWarned = true;
    }

    // Most programs name their one work system in their first lines, which the picture shows
    // rightly; only holes drawn from two origins, as of two vises, mislead.
    void readWorkSystem(const Block& block, std::uint32_t number)
    {
        if (block.workSystem == m_workSystem)
            return;
        if (m_reading.holes.size() > m_holesBeforeWorkSystem)
            warnShift(number, block.workSystemWord);
        m_workSystem = block.workSystem;
        m_holesBeforeWorkSystem = m_reading.holes.size();
    }

    std::string_view m_text;
    HoleReading m_reading;
    Block m_block;
    std::size_t m_steppedHoles = 0;
    std::unordered_map<std::string, std::uint16_t> m_toolIndex; // into m_reading.tools
    std::string m_scratch;
    std::string m_nextTool; // the last T word's value
    bool m_toolNamed = false;
    bool m_absolute = true;
    bool m_begun = false;
    bool m_shiftWarned = false;
    int m_workSystem = 54; // the control starts in G54
    std::size_t m_holesBeforeWorkSystem = 0;
    bool m_repeatsWarned = false;
    int m_cycle = 0;
    std::uint16_t m_tool = kNoTool;
    std::uint32_t m_warnedLine = 0;
    BlockListener* m_listener = nullptr;
    std::uint32_t m_drills = 0; // of the block read last, for m_listener
    double m_stepX = 0;
    double m_stepY = 0;
    double m_x = 0;
    double m_y = 0;
    double m_depth = std::numeric_limits<double>::quiet_NaN();
};

} // namespace

namespace {

HoleReading Read(std::string_view program, BlockListener* listener)
{
    const std::size_t holes = CountPositionLines(program);
    {
        Reader reader(program, ToolRule::TWord, holes, listener);
        if (reader.read())
            return reader.take();
    }
    // A program that changes tools with M06 is read again from the start by that rule: its holes
    // before the first change are outside any tool. Nearly always the M06 is in the first lines.
    Reader reader(program, ToolRule::ToolChange, holes, listener);
    reader.read();
    return reader.take();
}

} // namespace

HoleReading ReadHoles(std::string_view program)
{
    return Read(program, nullptr);
}

HoleReading ReadHolesTelling(std::string_view program, BlockListener& listener)
{
    return Read(program, &listener);
}

std::uint32_t RepeatCount(const HoleReading& reading, std::size_t index)
{
    const auto found = std::lower_bound(
        reading.repeats.begin(), reading.repeats.end(), index,
        [](const HoleRepeat& repeat, std::size_t hole) { return repeat.hole < hole; });
    return found != reading.repeats.end() && found->hole == index ? found->count : 1;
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
        return warning.word + " に小数点がありません（" + std::string(mm.data(), written.ptr) +
               " mm として解釈されます）。";
    }
    case HoleWarningKind::NoNumber:
        return warning.word + " に数値がありません。";
    case HoleWarningKind::NotANumber:
        return warning.word + " の値が数値ではありません。";
    case HoleWarningKind::NoTool:
        return warning.word + " の穴に工具（T）の指定がありません。";
    case HoleWarningKind::CoordinateShift:
        return warning.word + " で座標系が移ります（図はプログラムの座標のまま表示しています）。";
    case HoleWarningKind::NotAscii: {
        std::array<char, 8> hex{};
        const auto written = std::to_chars(hex.data(), hex.data() + hex.size(),
                                           static_cast<std::uint32_t>(warning.value), 16);
        std::string code(hex.data(), written.ptr);
        for (char& c : code)
            c = Upper(c);
        if (code.size() < 4)
            code.insert(0, 4 - code.size(), '0');
        // The full-width forms of ASCII and the full-width space: typed with the input method on.
        const auto point = static_cast<std::uint32_t>(warning.value);
        const bool fullWidth = point == 0x3000 || (point >= 0xFF01 && point <= 0xFF5E);
        return (fullWidth ? "全角文字「" : "NC文に使えない文字「") + warning.word + "」（U+" +
               code + "）があります。半角で入力し直してください。";
    }
    case HoleWarningKind::BadRepeat:
        return warning.word +
               " は 0 から 9999 の繰り返し回数ではありません（1 回として表示しています）。";
    case HoleWarningKind::TooManyRepeats:
        return warning.word +
               " から先は繰り返しが多すぎるため、各行の最後の穴だけを表示しています。";
    case HoleWarningKind::TextAfterEnd:
        return warning.word + " より後の行は実行されません。";
    }
    return warning.word;
}

} // namespace nc
