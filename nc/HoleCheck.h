#pragma once

// Reading the holes back out of a program text, for the check window that draws them.
// Stateless: ReadHoles turns a copy-free view of the text into a new HoleReading.
//
// The reader knows the words that the two generators write and what a drilling control of the
// usual kind does with them:
// - text in parentheses is a comment; lines end at CR LF, CR or LF, as the boxes show them;
// - G90 (absolute, at the start) and G91 (incremental) are modal, and so are X and Y;
// - G73, G74, G76 and G81 to G89 start a canned-cycle mode and G80 ends it; in that mode each
//   block with X or Y drills one hole, except a block with K0, which only moves;
// - G28 and G30 blocks return to a reference point: their X and Y are not positions;
// - a T word sets the tool of the holes that follow; Z in cycle mode is the hole's depth.
//
// Example: ReadHoles("T1M06\r\nG90G81Z-5.R2.K0\r\nX50.Y-30.\r\nX80\r\n") gives two holes of
// tool "1", cycle 81, depth -5: (50, -30) on line 3 and (0.080, -30) on line 4, and one warning,
// NoDecimalPoint for "X80" on line 4, which is read as 80 least input increments of 0.001 mm.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nc {

enum class HoleWarningKind : std::uint8_t {
    NoDecimalPoint, // X or Y without a decimal point: least input increments of 0.001 mm
    NoNumber,       // X or Y with nothing after the letter
    NotANumber,     // X or Y followed by text that is not a number
    NoTool,         // a hole before any T word
};

struct HoleWarning {
    std::uint32_t line; // 1 for the first line
    HoleWarningKind kind;
    std::string word; // as written, "X50"; for NoTool the block's X and Y words
    double value = 0; // NoDecimalPoint: the value read, in millimetres
};

inline constexpr std::uint16_t kNoTool = 0xFFFF;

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

struct HoleReading {
    std::vector<Hole> holes;           // in the order of the program
    std::vector<std::string> tools;    // the T words' values as written, in order of first use
    std::vector<HoleWarning> warnings; // in the order of the lines
};

HoleReading ReadHoles(std::string_view program);

// The warning in the operator's words, for example "X50 に小数点がありません。0.050 mm として
// 読まれます".
std::string WarningText(const HoleWarning& warning);

} // namespace nc
