// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

// Code page 932 as the system converts it, the same on Linux (ICU's table) and on Windows (the
// system's own): these tests run on both.
#include "shared/Cp932Core.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace shared::cp932 {
namespace {

// Decode writes into the caller's buffer and returns the end of what it wrote. One UTF-16 unit per
// byte is room enough, and the unused rest is cut off: for 81 7C two units are reserved and one is
// kept.
std::u16string Decoded(std::string_view bytes)
{
    std::u16string text(bytes.size(), u'\0');
    text.resize(std::size_t(Decode(bytes, text.data()) - text.data()));
    return text;
}

std::string Hex(std::string_view bytes)
{
    std::string hex;
    for (const char c : bytes) {
        // Two digits, the space and the closing NUL fill the four chars. Without the cast, a
        // signed char of 81 would be widened to FFFFFF81 and lose its last digits.
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X ", static_cast<unsigned char>(c));
        hex += digits;
    }
    return hex;
}

// One case of either table: bytes to text for decoding, text to bytes for encoding. Both strings
// carry their length, so a NUL can stand inside them.
struct Row {
    const char* name;
    std::string bytes;
    std::u16string text;
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

// The name becomes part of the test's name, so it must be unique in its table and made of letters,
// digits and underscores only.
std::string RowName(const testing::TestParamInfo<Row>& info)
{
    return info.param.name;
}

class Cp932DecodeTest : public testing::TestWithParam<Row> {};

TEST_P(Cp932DecodeTest, GivesTheCharacters)
{
    EXPECT_EQ(Decoded(GetParam().bytes), GetParam().text) << Hex(GetParam().bytes);
}

// A bad byte costs one U+FFFD and reading goes on right behind it: 82 0D 0A 42 keeps its CR LF and
// the B. 85 40 has the form of a pair, so both bytes go into a single U+FFFD. FA 40 and EE EF give
// the same character; the encoding table fixes FA 40 as the one written.
INSTANTIATE_TEST_SUITE_P(
    Table, Cp932DecodeTest,
    testing::Values(Row{"FullWidthHyphenMinus", "\x81\x7C", u"\uFF0D"},
                    Row{"FullWidthTilde", "\x81\x60", u"\uFF5E"},
                    Row{"FullWidthReverseSolidus", "\x81\x5F", u"\uFF3C"},
                    Row{"FullWidthCentSign", "\x81\x91", u"\uFFE0"},
                    Row{"BackslashAndTilde", "\x5C\x7E", u"\\~"},
                    Row{"Kanji", "\x8C\x8A\x89\xC1\x8D\x48", u"穴加工"},
                    Row{"HalfWidthKatakana", "\xB1\xDF", u"\uFF71\uFF9F"},
                    Row{"NecSpecialRow", "\x87\x90\x87\x40", u"\u2252\u2460"},
                    Row{"IbmExtension", "\xFA\x40\xEE\xEF", u"\u2170\u2170"},
                    Row{"UserDefinedArea", "\xF0\x40", u"\uE000"},
                    Row{"ControlsMapToThemselves", "\x1A\x1C\x7F\x09", u"\u001A\u001C\u007F\t"},
                    Row{"NulBytes", std::string("A\0\0B", 4), std::u16string(u"A\0\0B", 4)},
                    Row{"UndefinedSingleBytes", "\x80\xA0\xFD\xFE\xFF",
                        u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
                    Row{"LeadByteAtTheVeryEnd", "X1.\x82", u"X1.\uFFFD"},
                    Row{"LeadByteBeforeCrLf", "\x82\r\nB", u"\uFFFD\r\nB"},
                    Row{"WellFormedPairWithoutACharacter", "\x85\x40", u"\uFFFD"},
                    Row{"TextAfterABadByte", "\x80\x8C\x8A\x1A", u"\uFFFD穴\u001A"}),
    RowName);

class Cp932EncodeTest : public testing::TestWithParam<Row> {};

TEST_P(Cp932EncodeTest, GivesTheBytes)
{
    const Encoding encoded = Encode(GetParam().text);
    ASSERT_FALSE(encoded.unencodable);
    // Compared as hex, so that a failure shows readable codes instead of raw bytes.
    EXPECT_EQ(Hex(encoded.bytes), Hex(GetParam().bytes));
    // A line a piece, the most boundaries a text can have.
    const Pieces pieces = EncodeInPieces(GetParam().text, 1);
    ASSERT_FALSE(pieces.unencodable);
    std::string joined;
    for (const std::string& piece : pieces.pieces)
        joined += piece;
    EXPECT_EQ(Hex(joined), Hex(GetParam().bytes));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cp932EncodeTest,
    testing::Values(Row{"Empty", "", u""}, Row{"NcWords", "G90G00X0Y0\r\n", u"G90G00X0Y0\r\n"},
                    Row{"FullWidthHyphenMinusTildeReverseSolidus", "\x81\x7C\x81\x60\x81\x5F",
                        u"\uFF0D\uFF5E\uFF3C"},
                    Row{"KanjiAndHalfWidthKatakana", "\x8C\x8A\xB1", u"穴\uFF71"},
                    Row{"ControlsMapToThemselves", "\x1A\x1C\x7F", u"\u001A\u001C\u007F"},
                    Row{"Nul", std::string("A\0B", 3), std::u16string(u"A\0B", 3)},
                    Row{"LoneLfAndLoneCr", "A\nB\rC", u"A\nB\rC"},
                    Row{"NecSelectedIbmExtensionAsIbmExtension", "\xFA\x40", u"\u2170"},
                    Row{"UserDefinedArea", "\xF0\x40", u"\uE000"}),
    RowName);

// codePoint is a whole character, not a UTF-16 unit: U+1F600 is one value though the text holds
// two units for it. Lines count from 1.
struct UnencodableRow {
    const char* name;
    std::u16string text;
    char32_t codePoint;
    std::ptrdiff_t line;
};

void PrintTo(const UnencodableRow& row, std::ostream* out)
{
    *out << row.name;
}

class Cp932UnencodableTest : public testing::TestWithParam<UnencodableRow> {};

TEST_P(Cp932UnencodableTest, IsRefusedWithItsLineAndCodePoint)
{
    const UnencodableRow& row = GetParam();
    const Encoding encoded = Encode(row.text);
    ASSERT_TRUE(encoded.unencodable);
    EXPECT_EQ(unsigned(encoded.unencodable->codePoint), unsigned(row.codePoint));
    EXPECT_EQ(encoded.unencodable->line, row.line);
    // A refusal is all or nothing: not even the bytes before the bad character are handed out.
    EXPECT_TRUE(encoded.bytes.empty());
    // With a line a piece the bad character can lie beyond the first piece, and its line must
    // still count from the start of the text.
    const Pieces pieces = EncodeInPieces(row.text, 1);
    ASSERT_TRUE(pieces.unencodable);
    EXPECT_EQ(unsigned(pieces.unencodable->codePoint), unsigned(row.codePoint));
    EXPECT_EQ(pieces.unencodable->line, row.line);
    EXPECT_TRUE(pieces.pieces.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cp932UnencodableTest,
    testing::Values(UnencodableRow{"EuroSign", u"X1.€", 0x20AC, 1},
                    UnencodableRow{"OnTheSecondLine", u"G90\r\nX1.é", 0xE9, 2},
                    UnencodableRow{"LoneCrAndLoneLfEndLines", u"A\rB\nC\r\nD€", 0x20AC, 4},
                    UnencodableRow{"FirstOfTwo", u"é€", 0xE9, 1},
                    UnencodableRow{"OutsideTheBasicPlane", u"X\r\n\U0001F600", 0x1F600, 2},
                    UnencodableRow{"ReplacementCharacterFromABadByte", u"A\r\nB\uFFFD", 0xFFFD, 2},
                    UnencodableRow{"WaveDashNotTheFullWidthTilde", u"\u301C", 0x301C, 1},
                    UnencodableRow{"MinusSignNotTheFullWidthHyphenMinus", u"\u2212", 0x2212, 1},
                    UnencodableRow{"YenSign", u"\u00A5", 0xA5, 1},
                    UnencodableRow{"NoBreakSpace", u"X\u00A0Y", 0xA0, 1},
                    UnencodableRow{"PrivateUseLookAlikeOfTheNumeroSign", u"\uF86F", 0xF86F, 1},
                    UnencodableRow{"LoneSurrogate", std::u16string(1, char16_t(0xD800)), 0xD800, 1},
                    UnencodableRow{"BeyondThePiecesOfALongText",
                                   std::u16string(3000, u'X') + u"\r\n" +
                                       std::u16string(5000, u'Y') + u"€",
                                   0x20AC, 2}),
    [](const testing::TestParamInfo<UnencodableRow>& info) { return info.param.name; });

// Every character the code page has encodes to a code that reads back as that character, and
// the code page has all of Microsoft's table: 128 + 63 single bytes, 6,879 pairs of JIS X 0208,
// 83 of NEC's row 13, 374 NEC-selected and 388 IBM extensions, 1,880 user-defined.
TEST(Cp932Test, EveryCharacterComesBack)
{
    std::string failures;
    int characters = 0;
    for (int first = 0; first < 0x100; ++first) {
        // -1 stands for no second byte, so a first byte is tried alone and then with all 256
        // seconds.
        for (int second = -1; second < 0x100; ++second) {
            std::string bytes(1, char(first));
            if (second >= 0)
                bytes += char(second);
            const std::u16string text = Decoded(bytes);
            if (text.find(u'\uFFFD') != std::u16string::npos)
                continue;
            // Two bytes may also be two characters of one byte, such as 41 42; those make the
            // round trip but are not counted again.
            if (second < 0 || text.size() == 1)
                ++characters;
            const Encoding encoded = Encode(text);
            // Texts are compared, not bytes: EE EF comes back as FA 40, another code for the same
            // character.
            if (encoded.unencodable || Decoded(encoded.bytes) != text)
                failures += Hex(bytes) + "| ";
        }
    }
    EXPECT_EQ(failures, "");
    // Codes are counted, so a character with two codes counts twice. The sum is 9,795.
    EXPECT_EQ(characters, 191 + 6879 + 83 + 374 + 388 + 1880);
}

} // namespace
} // namespace shared::cp932
