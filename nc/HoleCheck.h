// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// Reading the holes back out of a program text, for the check window that draws them.
// Stateless: ReadHoles turns a copy-free view of the text into a new HoleReading.
//
// The reader follows the words that the two generators write, and of the rest of a Fanuc-style
// program only what decides where a hole is drilled. It does not run the program: subprograms,
// macros, offsets and the machine's own coordinates are not known to it. What it reads:
// - text in parentheses is a comment; lines end at CR LF, CR or LF, as the boxes show them;
//   blanks and tabs in a word, between its letter and its number or inside the number, count
//   for nothing;
// - G90 (absolute, at the start) and G91 (incremental) are modal, and so are X and Y;
// - G73, G74, G76 and G81 to G89 start a canned-cycle mode, and G80 or a move of the same group
//   (G00 to G03) ends it; in that mode each block with X or Y drills one hole, except a block
//   with K0, which only moves; K2 to K9999 repeat the hole, at the same place under G90 (one
//   hole, its count in HoleReading::repeats) and stepping by X and Y under G91 (one hole each);
// - the X and Y of G04, G10, G28, G30, G52, G53 and G92 are not positions; G52 and G92 move the
//   coordinate system, and so does a work system of G54 to G59 after holes drilled in another
//   (the control starts in G54), which the reading does not follow (one warning);
// - the tool: in a program with M06, M06 puts the last T word's tool in the spindle; in a program
//   without it, a T word sets the tool of the holes that follow, as on a turret drilling machine;
// - Z in cycle mode is the hole's depth as written;
// - M02, M30 or a line starting with % (other than a first one) ends the program.
//
// Example: ReadHoles("T1M06\r\nG90G81Z-5.R2.K0\r\nX50.Y-30.\r\nX80\r\n") gives two holes of
// tool "1", cycle 81, depth -5: (50, -30) on line 3 and (0.080, -30) on line 4, and one warning,
// NoDecimalPoint for "X80" on line 4, which is read as 80 least input increments of 0.001 mm.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nc {

enum class HoleWarningKind : std::uint8_t {
    NoDecimalPoint,  // X, Y, Z, R or Q without a decimal point: least input increments of 0.001 mm
    NoNumber,        // X, Y or Z with nothing after the letter
    NotANumber,      // X, Y or Z followed by text that is not a number
    NoTool,          // a hole before any tool
    CoordinateShift, // the first G52, G92 or change of work system after holes: drawn unshifted
    NotAscii,        // a character outside ASCII outside a comment
    BadRepeat,       // a K that is not a whole number from 0 to 9999: read as one hole
    TooManyRepeats,  // G91 repeats beyond what a reading holds: each block's last hole only
    TextAfterEnd,    // M02, M30 or % with more text after it, which is not read
};

struct HoleWarning {
    std::uint32_t line; // 1 for the first line
    HoleWarningKind kind;
    // As written: "X50"; for NoTool the block's X and Y words; for NotAscii the character
    // (U+FFFD for a byte that is not UTF-8).
    std::string word;
    double value = 0; // NoDecimalPoint: the value read, in millimetres; NotAscii: the code point
};

inline constexpr std::uint16_t kNoTool = 0xFFFF;

// The warnings that a reading keeps; the rest are only counted.
inline constexpr std::size_t kMaxWarnings = 10000;

// 32 bytes, since a program may hold millions of holes.
struct Hole {
    double x;
    double y;
    double depth;       // the Z of the cycle as written; NaN when the cycle has none
    std::uint32_t line; // 1 for the first line
    std::uint16_t tool; // index into HoleReading::tools, or kNoTool
    std::uint8_t cycle; // 73, 74, 76 or 81 to 89
    bool warned;        // a warning names this hole's line
};

// A hole drilled more than once at one place (K under G90).
struct HoleRepeat {
    std::uint32_t hole;  // index into HoleReading::holes
    std::uint32_t count; // 2 to 9999
};

enum class ToolRule : std::uint8_t {
    TWord,      // no M06 in the program: a T word sets the tool
    ToolChange, // M06 puts the last T word's tool in the spindle
};

struct HoleReading {
    std::vector<Hole> holes;           // in the order of the program
    std::vector<HoleRepeat> repeats;   // in the order of the holes
    std::vector<std::string> tools;    // the T words' values as written, in order of first use
    std::vector<HoleWarning> warnings; // the first kMaxWarnings, in the order of the lines
    std::size_t warningsLeftOut = 0;   // warnings after those
    ToolRule toolRule = ToolRule::TWord;
};

HoleReading ReadHoles(std::string_view program);

// One block as the reading takes it, for a caller that follows more of the program than its
// holes (nc/MachiningTime.h): the program is read once, by the one reader. Word values are NaN
// where the block has none; X, Z, R, Q, I and J in millimetres as the reader reads lengths, P and
// F as written.
struct ReadBlock {
    std::uint32_t line = 0;
    int motion = -1;         // the group 1 code written: 0 to 3, 80 or a cycle; -1 none
    int cycle = 0;           // the cycle mode after the block; 0 none
    int retract = 0;         // 98 or 99 written; 0 neither
    bool absolute = true;    // after the block
    bool positions = true;   // its X and Y are positions: no G04, G10, G28, G30, G52, G53 or G92
    bool dwell = false;      // G04
    bool machine = false;    // G28, G30 or G53: a move to a place only the machine knows
    bool toolChange = false; // an M06 of a program read by ToolRule::ToolChange
    bool hasX = false;
    bool hasY = false;
    std::uint16_t tool = kNoTool; // after the block
    std::uint32_t drills = 0;     // how often the block drills: 0 none, K for a repeat
    double x = 0;                 // where X and Y stand after the block, after its last hole
    double y = 0;
    double stepX = 0; // under G91, the step of each hole of a repeat
    double stepY = 0;
    double wordX, wordZ, wordR, wordQ, wordP, wordF, wordI, wordJ;
};

class BlockListener {
public:
    // Each reading from the first line: a program with M06 is read a second time by that rule.
    virtual void begin(ToolRule rule) = 0;
    // After the block, up to the one that ends the program.
    virtual void block(const ReadBlock& block) = 0;

protected:
    ~BlockListener() = default;
};

HoleReading ReadHolesTelling(std::string_view program, BlockListener& listener);

// How often holes[index] is drilled: its HoleRepeat's count, 1 without one.
std::uint32_t RepeatCount(const HoleReading& reading, std::size_t index);

// The warning in the operator's words, for example "X50 に小数点がありません（0.050 mm として
// 解釈されます）。".
std::string WarningText(const HoleWarning& warning);

} // namespace nc
