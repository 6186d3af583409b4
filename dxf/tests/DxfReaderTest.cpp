// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "dxf/DxfReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using dxf::ErrorKind;
using WarningKind = dxf::Warning::Kind;

// A name with a number, appended: GCC 12 for mingw takes "B" + std::to_string(i) for an overlap.
std::string Numbered(const char* prefix, long long number)
{
    std::string text = prefix;
    text += std::to_string(number);
    return text;
}

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps CR LF and control bytes as they are in the file, which the binary fixtures
    // depend on. A file that cannot be opened gives an empty string and no error here, so a
    // missing fixture shows up only later, as a failed reading or comparison.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string Fixture(const std::string& name)
{
    return ReadFile(std::string(DXF_FIXTURE_DIR) + "/" + name);
}

// Two lower-case digits a byte, high half first: "HOLES" gives "484f4c4553". Layer names may hold
// Shift-JIS bytes or spaces, and in hex they stay one printable word of an .expected line. The
// empty name becomes "-" because an empty word would vanish when the line is split.
std::string Hex(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0x8C is negative and would index before the table;
        // the cast keeps both halves within 0 to 15.
        hex += kDigits[static_cast<unsigned char>(c) >> 4];
        hex += kDigits[static_cast<unsigned char>(c) & 15];
    }
    return hex.empty() ? "-" : hex;
}

// The names must match the words after "warning" in the .expected files, as they are the keys
// under which the two sides are compared. Without a default label the compiler can warn when a new
// kind is missing here.
const char* WarningName(WarningKind kind)
{
    switch (kind) {
    case WarningKind::NotParallel:
        return "NotParallel";
    case WarningKind::Ellipse:
        return "Ellipse";
    case WarningKind::SelfInsert:
        return "SelfInsert";
    case WarningKind::UnknownBlock:
        return "UnknownBlock";
    case WarningKind::TooMany:
        return "TooMany";
    case WarningKind::NotFinite:
        return "NotFinite";
    }
    return "?";
}

// The words are those of the "encoding" line in the .expected files, so a change on one side needs
// the other.
const char* EncodingName(dxf::NameEncoding encoding)
{
    switch (encoding) {
    case dxf::NameEncoding::Cp932:
        return "cp932";
    case dxf::NameEncoding::Utf8:
        return "utf8";
    case dxf::NameEncoding::Other:
        return "other";
    }
    return "?";
}

// The tolerance is relative for large values and absolute below 1: at 1000 a difference of 1e-6
// passes, around 0 only 1e-9. Without the floor of 1.0, a coordinate that should be 0 but carries
// a rounding error would fail. A NaN on either side makes the comparison false.
bool Near(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::max(std::abs(a), std::abs(b)));
}

const dxf::CandidateKind& KindOf(const dxf::Drawing& drawing, const dxf::Candidate& c)
{
    return drawing.kinds.at(c.kind);
}

// Everything that a reading gives, numbers to the last bit, to compare two readings.
std::string Everything(const std::expected<dxf::Drawing, dxf::Error>& reading)
{
    if (!reading)
        return Numbered("error ", static_cast<int>(reading.error().kind)) +
               Numbered(" line ", static_cast<long long>(reading.error().line));
    const dxf::Drawing& d = *reading;
    std::ostringstream out;
    out << std::hexfloat << "version " << d.version << " code page " << d.codePage << " insunits "
        << d.insunits << " units " << static_cast<int>(d.units) << " encoding "
        << EncodingName(d.encoding) << "\n";
    for (const dxf::Layer& layer : d.layers)
        out << "layer " << Hex(layer.name) << " " << layer.visible << "\n";
    for (const dxf::Warning& warning : d.warnings)
        out << "warning " << WarningName(warning.kind) << " " << warning.count << "\n";
    for (const dxf::Candidate& c : d.candidates) {
        const dxf::CandidateKind& kind = KindOf(d, c);
        out << c.x << " " << c.y << " " << kind.diameter << " " << kind.layer << " " << kind.point
            << "\n";
    }
    return out.str();
}

// The reading of bytes given to a PieceReader cut at the offsets given, each piece from a buffer
// of its own that is overwritten and freed once given, as a file's reading reuses its buffer.
std::expected<dxf::Drawing, dxf::Error> ReadInPieces(std::string_view bytes,
                                                     const std::vector<std::size_t>& cuts)
{
    dxf::PieceReader reader;
    std::size_t from = 0;
    for (std::size_t i = 0; i <= cuts.size(); ++i) {
        const std::size_t to = i < cuts.size() ? cuts[i] : bytes.size();
        auto piece = std::make_unique<std::string>(bytes.substr(from, to - from));
        reader.Add(*piece);
        std::fill(piece->begin(), piece->end(), '\xAA');
        from = to;
    }
    dxf::Drawing drawing;
    dxf::Error error{};
    if (!reader.Finish(drawing, error))
        return std::unexpected(error);
    return drawing;
}

std::vector<std::size_t> EveryCut(std::size_t size, std::size_t step)
{
    std::vector<std::size_t> cuts;
    for (std::size_t at = step; at < size; at += step)
        cuts.push_back(at);
    return cuts;
}

// The bytes read in pieces of 1, 2, 3, 7 and 4096 bytes and cut once at every offset read as
// they are read whole.
void ExpectSameInPieces(const std::string& bytes, bool everyOffset)
{
    const std::string whole = Everything(dxf::ReadDxf(bytes));
    for (const std::size_t size : {1, 2, 3, 7, 4096}) {
        SCOPED_TRACE(Numbered("pieces of ", static_cast<long long>(size)));
        EXPECT_EQ(Everything(ReadInPieces(bytes, EveryCut(bytes.size(), size))), whole);
    }
    for (std::size_t at = 0; everyOffset && at <= bytes.size(); ++at) {
        const std::string cut = Everything(ReadInPieces(bytes, {at}));
        ASSERT_EQ(cut, whole) << "cut at " << at;
    }
}

// ---------------------------------------------------------------------------------------------
// Drawings that ezdxf wrote, against the candidates that ezdxf computes for them
// (dxf/tests/make_fixtures.py).

struct Expected {
    std::string version, encoding;
    int insunits = 0;
    std::map<std::string, bool> layers; // hex name → visible
    // Whole lines in file order, split only when ExpectCandidate compares them, so that a failure
    // can show the line as written.
    std::vector<std::string> candidates;
    std::map<std::string, std::uint32_t> warnings;
};

// The first word of a line decides where the rest goes, and a line with none of the known words is
// kept as a candidate. A blank or misspelt line therefore counts as a candidate too and makes the
// comparison of the counts fail.
Expected ReadExpected(const std::string& name)
{
    Expected expected;
    std::istringstream lines(Fixture(name + ".expected"));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string what;
        words >> what;
        if (what == "version") {
            words >> expected.version;
        } else if (what == "insunits") {
            words >> expected.insunits;
        } else if (what == "encoding") {
            words >> expected.encoding;
        } else if (what == "layer") {
            std::string hex;
            int visible = 0;
            words >> hex >> visible;
            // A layer listed twice keeps the flag of its last line.
            expected.layers[hex] = visible != 0;
        } else if (what == "warning") {
            std::string kind;
            std::uint32_t count = 0;
            words >> kind >> count;
            expected.warnings[kind] = count;
        } else {
            expected.candidates.push_back(line);
        }
    }
    return expected;
}

// std::from_chars ignores the locale, so a decimal comma set on the machine cannot change the
// result. Text that does not parse leaves the value at 0; a leading plus sign or space is such
// text.
double Number(const std::string& text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// One candidate against one "circle x y d layer" or "point x y layer" line.
void ExpectCandidate(const dxf::Drawing& drawing, const dxf::Candidate& c, const std::string& line,
                     std::size_t index)
{
    std::istringstream words(line);
    std::string what, x, y, diameter, layer;
    words >> what >> x >> y;
    if (what == "circle")
        words >> diameter;
    words >> layer;
    SCOPED_TRACE(Numbered("candidate ", index) + ": " + line);
    const dxf::CandidateKind& kind = KindOf(drawing, c);
    EXPECT_EQ(kind.point, what == "point");
    EXPECT_PRED2(Near, c.x, Number(x));
    EXPECT_PRED2(Near, c.y, Number(y));
    EXPECT_PRED2(Near, kind.diameter, what == "point" ? 0.0 : Number(diameter));
    ASSERT_LT(kind.layer, drawing.layers.size());
    EXPECT_EQ(Hex(drawing.layers[kind.layer].name), layer);
}

// The parameter is the base name of a fixture: "r12" stands for the pair r12.dxf and r12.expected.
class EzdxfDrawing : public testing::TestWithParam<const char*> {};

TEST_P(EzdxfDrawing, CandidatesAsEzdxfPlacesThem)
{
    const std::string name = GetParam();
    const Expected expected = ReadExpected(name);
    const auto drawing = dxf::ReadDxf(Fixture(name + ".dxf"));
    // Must come before any use of the drawing, since reading the value of a failed std::expected
    // is undefined. The streamed part is evaluated only on failure, which is the only time that
    // error() may be called.
    ASSERT_TRUE(drawing.has_value()) << "error " << static_cast<int>(drawing.error().kind)
                                     << " at line " << drawing.error().line;
    EXPECT_EQ(drawing->version, expected.version);
    EXPECT_EQ(drawing->insunits, expected.insunits);
    // Compares the characters; EXPECT_EQ on two C strings would compare the pointers.
    EXPECT_STREQ(EncodingName(drawing->encoding), expected.encoding.c_str());

    // Maps on both sides make the order of the layers irrelevant, while the candidates below must
    // come in the same order as in the .expected file.
    std::map<std::string, bool> layers;
    for (const dxf::Layer& layer : drawing->layers)
        layers[Hex(layer.name)] = layer.visible;
    EXPECT_EQ(layers, expected.layers);

    // Stops the test when the counts differ, because the loop indexes both lists with one counter.
    ASSERT_EQ(drawing->candidates.size(), expected.candidates.size());
    for (std::size_t i = 0; i < expected.candidates.size(); ++i)
        ExpectCandidate(*drawing, drawing->candidates[i], expected.candidates[i], i);

    // Keyed by kind, so the order of the warnings does not matter here. If a kind came twice, the
    // later count would replace the earlier one.
    std::map<std::string, std::uint32_t> warnings;
    for (const dxf::Warning& warning : drawing->warnings)
        warnings[WarningName(warning.kind)] = warning.count;
    EXPECT_EQ(warnings, expected.warnings);
}

TEST_P(EzdxfDrawing, SameInPieces)
{
    const std::string name = GetParam();
    // Every offset of two small drawings, an ASCII one with Japanese layer names and a binary
    // one, beside the pieces of each.
    ExpectSameInPieces(Fixture(name + ".dxf"), name == "shift-jis-r12" || name == "r12-binary");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EzdxfDrawing,
                         testing::Values("r12", "r12-binary", "r2000", "r2000-binary", "r2004",
                                         "r2004-binary", "r2007", "r2007-binary", "r2010",
                                         "r2010-binary", "r2013", "r2013-binary", "r2018",
                                         "r2018-binary", "shift-jis-r12", "shift-jis-r2004",
                                         "no-code-page-r12", "inch-r2000", "colour-book-r2018",
                                         "colour-book-r2018-binary"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string tag = info.param;
                             for (char& c : tag) {
                                 if (c == '-')
                                     c = '_';
                             }
                             return tag;
                         });

// ---------------------------------------------------------------------------------------------
// Hand-made drawings: one group a pair of lines, written as "code value" pairs for brevity.

std::string Ascii(std::initializer_list<std::string_view> groups, std::string_view newline = "\n")
{
    std::string text;
    // The last line gets its line end too, so that results can be joined without a group code
    // running into the value before it.
    for (const std::string_view line : groups) {
        text += line;
        text += newline;
    }
    return text;
}

std::string Entities(std::initializer_list<std::string_view> groups)
{
    return Ascii({"0", "SECTION", "2", "ENTITIES"}) + Ascii(groups) +
           Ascii({"0", "ENDSEC", "0", "EOF"});
}

// The same frame as Entities, for text that Circle, InsertOf or Ascii has already built and that
// can be joined with +.
std::string EntitiesOf(const std::string& entities)
{
    return Ascii({"0", "SECTION", "2", "ENTITIES"}) + entities + Ascii({"0", "ENDSEC", "0", "EOF"});
}

// Takes the radius, as DXF does, while candidates carry the diameter: "6.6" is expected back as
// 13.2.
std::string Circle(std::string_view x, std::string_view y, std::string_view radius)
{
    return Ascii({"0", "CIRCLE", "8", "HOLES", "10", x, "20", y, "40", radius});
}

// Blocks, then entities.
std::string WithBlocks(const std::string& blocks, const std::string& entities)
{
    return Ascii({"0", "SECTION", "2", "BLOCKS"}) + blocks + Ascii({"0", "ENDSEC"}) +
           Ascii({"0", "SECTION", "2", "ENTITIES"}) + entities + Ascii({"0", "ENDSEC", "0", "EOF"});
}

// The base point is the origin, so an insert does not shift the content by it. A test of the base
// point has to write its BLOCK by hand, as "base_point_subtracted" does.
std::string Block(std::string_view name, const std::string& content)
{
    return Ascii({"0", "BLOCK", "8", "0", "2", name, "70", "0", "10", "0", "20", "0", "30", "0"}) +
           content + Ascii({"0", "ENDBLK", "8", "0"});
}

// The groups in more follow the defaults, so a code may appear twice and the later one is meant to
// win: {"10", "10"} after the default "10", "0" places the insert at X 10. The rows that move an
// insert rely on the reader taking the last value.
std::string InsertOf(std::string_view name, std::initializer_list<std::string_view> more = {})
{
    return Ascii({"0", "INSERT", "8", "0", "2", name, "10", "0", "20", "0", "30", "0"}) +
           Ascii(more);
}

// Binary groups: a code of two bytes, or of one byte with 255 before codes over 254 in R12.
struct BinaryDxf {
    bool r12;
    // The length is given because the sentinel itself ends in a zero byte, at which a plain C
    // string would stop: 18 characters, CR, LF, 0x1A and 0 make 22.
    std::string bytes{"AutoCAD Binary DXF\r\n\x1a\0", 22};

    BinaryDxf& Code(int code)
    {
        if (r12 && code < 255) {
            bytes += static_cast<char>(code);
        } else {
            if (r12)
                bytes += '\xff';
            bytes += static_cast<char>(code & 0xFF);
            bytes += static_cast<char>(code >> 8);
        }
        return *this;
    }
    BinaryDxf& Text(int code, std::string_view text)
    {
        Code(code);
        bytes += text;
        bytes += '\0';
        return *this;
    }
    BinaryDxf& Real(int code, double value)
    {
        Code(code);
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
        return *this;
    }
    BinaryDxf& Raw(int code, std::string_view value)
    {
        Code(code);
        bytes += value;
        return *this;
    }
};

// The same circle as kCircle, so that the binary rows can share the expectations of the text rows.
// The groups 1001 and 1000 add nothing to the circle, but in R12 they are the ones written with
// the leading 255, and the reader must stay in step past them to find ENDSEC.
std::string BinaryCircle(bool r12, double radius)
{
    BinaryDxf dxf{r12};
    dxf.Text(0, "SECTION").Text(2, "ENTITIES").Text(0, "CIRCLE").Text(8, "HOLES");
    dxf.Real(10, 50).Real(20, -30).Real(30, 0).Real(40, radius);
    dxf.Text(1001, "APP").Text(1000, "extended data");
    dxf.Text(0, "ENDSEC").Text(0, "EOF");
    return dxf.bytes;
}

// Values longer than the pieces, and than any binary group that is not a string: a comment and
// a layer's name.
TEST(Pieces, LongValuesAcrossThem)
{
    const std::string comment(20'000, 'c'), layer(5'000, 'L');
    BinaryDxf binary{false};
    binary.Text(0, "SECTION").Text(2, "ENTITIES").Text(999, comment).Text(0, "CIRCLE");
    binary.Text(8, layer).Real(10, 1).Real(40, 2).Text(0, "ENDSEC").Text(0, "EOF");
    const std::string ascii =
        Entities({"999", comment, "0", "CIRCLE", "8", layer, "10", "1", "40", "2"});
    for (const std::string& bytes : {ascii, binary.bytes}) {
        const auto drawing = dxf::ReadDxf(bytes);
        ASSERT_TRUE(drawing.has_value());
        ASSERT_EQ(drawing->candidates.size(), 1u);
        EXPECT_EQ(drawing->layers.at(KindOf(*drawing, drawing->candidates[0]).layer).name, layer);
        ExpectSameInPieces(bytes, false);
    }
}

struct ErrorRow {
    const char* tag;
    std::string bytes;
    ErrorKind kind;
    // Counted from 1; 0 where the error belongs to no line, as in binary files, DWG files and
    // drawings without a circle.
    std::size_t line;
};

// GoogleTest finds this by its name and argument type. Without it, a failing row would be printed
// as a dump of the struct's raw bytes.
void PrintTo(const ErrorRow& row, std::ostream* out)
{
    *out << row.tag;
}

class ReadErrors : public testing::TestWithParam<ErrorRow> {};

TEST_P(ReadErrors, RefusedWithTheReason)
{
    const ErrorRow& row = GetParam();
    const auto drawing = dxf::ReadDxf(row.bytes);
    ASSERT_FALSE(drawing.has_value());
    EXPECT_EQ(drawing.error().kind, row.kind);
    EXPECT_EQ(drawing.error().line, row.line);
}

TEST_P(ReadErrors, SameInPieces)
{
    ExpectSameInPieces(GetParam().bytes, GetParam().bytes.size() < 4096);
}

// The cut falls at a byte, not at a line end, so it may split a number or a group; a fraction of a
// byte is dropped.
std::string Cut(const std::string& name, double share)
{
    const std::string bytes = Fixture(name);
    return bytes.substr(0, static_cast<std::size_t>(static_cast<double>(bytes.size()) * share));
}

// The lines of a text, the last one counted when it has no line end.
std::size_t LineCount(const std::string& text)
{
    // "a\nb" gives 2, "a\n" gives 1 and the empty text 0. The expected line of the halved fixture
    // is computed with this, so it stays right when the fixture is generated anew.
    const auto ends = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    return ends + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

const std::string kCircle = Circle("50", "-30", "6.6");

INSTANTIATE_TEST_SUITE_P(
    Rows, ReadErrors,
    testing::Values(
        ErrorRow{"dwg_r2000", std::string("AC1015\0\0\0\0\0\0\x1f\x01", 14), ErrorKind::Dwg, 0},
        ErrorRow{"dwg_r12", std::string("AC1009\0\0\0\0\0\0", 12), ErrorKind::Dwg, 0},
        ErrorRow{"dwg_r2_6", "AC1.50\x01\x02", ErrorKind::Dwg, 0},
        ErrorRow{"empty_file", "", ErrorKind::NotDxf, 0},
        ErrorRow{"position_list", "X50.Y-30.\r\nX12.5Y0.\r\n", ErrorKind::NotDxf, 1},
        ErrorRow{"first_group_not_a_section", Ascii({"0", "CIRCLE", "10", "1"}), ErrorKind::NotDxf,
                 1},
        ErrorRow{"ascii_cut_in_half", Cut("r2018.dxf", 0.5), ErrorKind::CutShort,
                 LineCount(Cut("r2018.dxf", 0.5))},
        ErrorRow{"binary_cut_in_half", Cut("r2018-binary.dxf", 0.5), ErrorKind::CutShort, 0},
        ErrorRow{"binary_r12_cut_in_half", Cut("r12-binary.dxf", 0.5), ErrorKind::CutShort, 0},
        ErrorRow{"binary_sentinel_alone", BinaryDxf{false}.bytes, ErrorKind::CutShort, 0},
        ErrorRow{"group_code_without_value", Ascii({"0", "SECTION", "2", "ENTITIES", "0"}),
                 ErrorKind::CutShort, 5},
        ErrorRow{"entities_without_endsec", Ascii({"0", "SECTION", "2", "ENTITIES"}) + kCircle,
                 ErrorKind::CutShort, 14},
        ErrorRow{"coordinate_not_a_number", Entities({"0", "CIRCLE", "10", "fifty", "40", "1"}),
                 ErrorKind::BadValue, 8},
        ErrorRow{"group_code_not_a_number", Entities({"0", "CIRCLE", "1O", "50"}),
                 ErrorKind::BadValue, 7},
        ErrorRow{"lines_only", Entities({"0", "LINE", "10", "0", "20", "0", "11", "5", "21", "5"}),
                 ErrorKind::NoCircle, 0},
        ErrorRow{"circle_in_paper_space_only",
                 Entities({"0", "CIRCLE", "67", "1", "10", "1", "20", "1", "40", "1"}),
                 ErrorKind::NoCircle, 0},
        ErrorRow{"tilted_circle_only",
                 Entities({"0", "CIRCLE", "10", "1", "20", "1", "40", "1", "210", "0", "220", "1",
                           "230", "0"}),
                 ErrorKind::NoCircle, 0},
        ErrorRow{"arc_of_a_quarter_turn_only",
                 Entities({"0", "ARC", "10", "1", "20", "1", "40", "1", "50", "0", "51", "90"}),
                 ErrorKind::NoCircle, 0},
        ErrorRow{"circle_in_a_block_never_inserted",
                 WithBlocks(Block("B", kCircle), Ascii({"0", "LINE"})), ErrorKind::NoCircle, 0}),
    [](const testing::TestParamInfo<ErrorRow>& info) { return std::string(info.param.tag); });

// One drawing written in every way that a DXF may be written: the same one candidate.
struct SpellingRow {
    const char* tag;
    std::string bytes;
};

void PrintTo(const SpellingRow& row, std::ostream* out)
{
    *out << row.tag;
}

class Spellings : public testing::TestWithParam<SpellingRow> {};

TEST_P(Spellings, ReadAlike)
{
    const auto drawing = dxf::ReadDxf(GetParam().bytes);
    ASSERT_TRUE(drawing.has_value())
        << static_cast<int>(drawing.error().kind) << " line " << drawing.error().line;
    ASSERT_EQ(drawing->candidates.size(), 1u);
    const dxf::Candidate& c = drawing->candidates[0];
    EXPECT_EQ(c.x, 50);
    EXPECT_EQ(c.y, -30);
    EXPECT_EQ(KindOf(*drawing, c).diameter, 13.2);
    EXPECT_FALSE(KindOf(*drawing, c).point);
    EXPECT_EQ(drawing->layers.at(KindOf(*drawing, c).layer).name, "HOLES");
    EXPECT_TRUE(drawing->warnings.empty());
}

TEST_P(Spellings, SameInPieces)
{
    ExpectSameInPieces(GetParam().bytes, true);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Spellings,
    testing::Values(
        SpellingRow{"lf",
                    Entities({"0", "CIRCLE", "8", "HOLES", "10", "50", "20", "-30", "40", "6.6"})},
        SpellingRow{"cr_lf",
                    Ascii({"0", "SECTION", "2", "ENTITIES", "0", "CIRCLE", "8", "HOLES", "10",
                           "50.0", "20", "-30.0", "40", "6.6", "0", "ENDSEC", "0", "EOF"},
                          "\r\n")},
        SpellingRow{"padded_group_codes", Entities({"  0", "CIRCLE", "  8", "HOLES", " 10", "50.0",
                                                    " 20", "-30.0", " 40", "6.6 "})},
        SpellingRow{"comments", Ascii({"999", "written by hand", "0", "SECTION", "999", "0 SECTION",
                                       "2", "ENTITIES"}) +
                                    kCircle + Ascii({"999", "", "0", "ENDSEC", "0", "EOF"})},
        SpellingRow{"utf8_byte_order_mark",
                    "\xEF\xBB\xBF" + Entities({"0", "CIRCLE", "8", "HOLES", "10", "50", "20", "-30",
                                               "40", "6.6"})},
        SpellingRow{
            "numbers_with_plus_and_exponent",
            Entities({"0", "CIRCLE", "8", "HOLES", "10", "+5.0E+01", "20", "-3e1", "40", "  6.6"})},
        SpellingRow{"no_eof",
                    Ascii({"0", "SECTION", "2", "ENTITIES"}) + kCircle + Ascii({"0", "ENDSEC"})},
        SpellingRow{"other_entities_around",
                    Entities({"0", "LINE",   "10", "0",      "20", "0",  "11", "1",   "21", "1",
                              "0", "CIRCLE", "8",  "HOLES",  "10", "50", "20", "-30", "40", "6.6",
                              "0", "TEXT",   "1",  "CIRCLE", "10", "5",  "20", "5",   "40", "2"})},
        SpellingRow{
            "model_space_block_when_entities_empty",
            WithBlocks(Block("*Model_Space", kCircle) + Block("*Paper_Space", kCircle), "")},
        SpellingRow{"paper_space_block_left_out",
                    WithBlocks(Block("*Paper_Space", Circle("1", "1", "1")) +
                                   Block("*Paper_Space0", Circle("2", "2", "1")),
                               kCircle)},
        SpellingRow{"binary_r12", BinaryCircle(true, 6.6)},
        SpellingRow{"binary_r2000", BinaryCircle(false, 6.6)},
        SpellingRow{"binary_r12_after_a_comment",
                    BinaryDxf{true}.Text(999, "written by hand").bytes +
                        BinaryCircle(true, 6.6).substr(22)},
        SpellingRow{"binary_r2000_after_a_comment",
                    BinaryDxf{false}.Text(999, "written by hand").bytes +
                        BinaryCircle(false, 6.6).substr(22)}),
    [](const testing::TestParamInfo<SpellingRow>& info) { return std::string(info.param.tag); });

// The value types of the group codes as the DXF reference lists them, written here apart from
// the reader's own table: each code's value, in a LINE that the reader passes over, must be read
// as long as it is for the CIRCLE after it to be found. No value holds a zero byte, so that one
// read as a string where it is not (or the other way) runs on past its end.
enum class ValueType { String, Bool, Int16, Int32, Int64, Double, Chunk };

ValueType ReferenceType(int code)
{
    const auto in = [code](int low, int high) { return code >= low && code <= high; };
    if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059))
        return ValueType::Double;
    if (in(60, 79) || in(170, 179) || in(270, 289) || in(370, 389) || in(400, 409) ||
        in(1060, 1070))
        return ValueType::Int16;
    if (in(90, 99) || in(420, 429) || in(440, 459) || code == 1071)
        return ValueType::Int32;
    if (in(160, 169))
        return ValueType::Int64;
    if (in(290, 299))
        return ValueType::Bool;
    if (in(310, 319) || code == 1004)
        return ValueType::Chunk;
    return ValueType::String; // 0-9, 100-105, 300-309, 320-369, 390-399, 410-419, 430-439...
}

std::string ValueOf(ValueType type)
{
    switch (type) {
    case ValueType::String:
        return std::string("ABCD\0", 5); // four bytes, as many as an Int32
    case ValueType::Bool:
        return "\x01";
    case ValueType::Int16:
        return "\x01\x01";
    case ValueType::Int32:
        return "\x01\x01\x01\x01";
    case ValueType::Int64:
        return "\x01\x01\x01\x01\x01\x01\x01\x01";
    case ValueType::Double:
        return "\x11\x11\x11\x11\x11\x11\xF1\x3F"; // 1.0667
    case ValueType::Chunk:
        return "\x03xyz";
    }
    return {};
}

TEST(BinaryGroups, EveryCodeIsReadAsTheReferenceTypesIt)
{
    for (int code = 1; code <= 1071; ++code) {
        if (code == 67)
            continue; // paper space, with a value of 1 not 0
        BinaryDxf dxf{false};
        dxf.Text(0, "SECTION").Text(2, "ENTITIES").Text(0, "LINE");
        dxf.Raw(code, ValueOf(ReferenceType(code)));
        dxf.Text(0, "CIRCLE").Text(8, "HOLES").Real(10, 50).Real(20, -30).Real(40, 6.6);
        dxf.Text(0, "ENDSEC").Text(0, "EOF");
        const auto drawing = dxf::ReadDxf(dxf.bytes);
        ASSERT_TRUE(drawing.has_value()) << "group code " << code;
        ASSERT_EQ(drawing->candidates.size(), 1u) << "group code " << code;
        EXPECT_EQ(drawing->candidates[0].x, 50) << "group code " << code;
        EXPECT_EQ(KindOf(*drawing, drawing->candidates[0]).diameter, 13.2) << "group code " << code;
    }
}

// A position or size further than 1e9 mm from zero, in the drawing's unit (metres where it does
// not say), is left out and counted with those that are not numbers.
struct FarRow {
    const char* tag;
    const char* insunits; // nullptr: no $INSUNITS
    const char* x;
    const char* radius;
    std::size_t kept;
};

void PrintTo(const FarRow& row, std::ostream* out)
{
    *out << row.tag;
}

class FarCandidates : public testing::TestWithParam<FarRow> {};

TEST_P(FarCandidates, LeftOutAsNotFinite)
{
    const FarRow& row = GetParam();
    const std::string header = row.insunits
                                   ? Ascii({"0", "SECTION", "2", "HEADER", "9", "$INSUNITS", "70",
                                            row.insunits, "0", "ENDSEC"})
                                   : std::string();
    const auto drawing =
        dxf::ReadDxf(header + EntitiesOf(Circle(row.x, "0", row.radius) + Circle("1", "2", "3")));
    ASSERT_TRUE(drawing.has_value());
    ASSERT_EQ(drawing->candidates.size(), row.kept);
    EXPECT_EQ(drawing->candidates.back().x, 1);
    if (row.kept == 2) {
        EXPECT_TRUE(drawing->warnings.empty());
        return;
    }
    ASSERT_EQ(drawing->warnings.size(), 1u);
    EXPECT_EQ(drawing->warnings[0].kind, WarningKind::NotFinite);
    EXPECT_EQ(drawing->warnings[0].count, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FarCandidates,
    testing::Values(FarRow{"largest_double_in_mm", "4", "1e308", "1", 1},
                    FarRow{"infinite_once_in_inches", "1", "1e307", "1", 1},
                    FarRow{"just_past_the_bound_in_mm", "4", "-1.000001e9", "1", 1},
                    FarRow{"at_the_bound_in_mm", "4", "1e9", "1", 2},
                    FarRow{"at_the_bound_in_inches", "1", "39370078", "1", 2},
                    FarRow{"past_the_bound_in_inches", "1", "39370080", "1", 1},
                    FarRow{"unitless_taken_in_metres", nullptr, "1.1e6", "1", 1},
                    FarRow{"unitless_within_a_million", nullptr, "1e6", "1", 2},
                    FarRow{"a_diameter_past_the_bound", "4", "0", "6e8", 1}),
    [](const testing::TestParamInfo<FarRow>& info) { return std::string(info.param.tag); });

// Group 70 is a MINSERT's column count and a layer's flags: one does not become the other.
TEST(Expansion, ColumnsAndLayerFlagsApart)
{
    const std::string tables =
        Ascii({"0", "SECTION", "2",  "TABLES", "0",  "TABLE", "2", "LAYER",  "0", "LAYER",
               "2", "HOLES",   "70", "0",      "62", "7",     "0", "ENDTAB", "0", "ENDSEC"});
    const auto drawing = dxf::ReadDxf(
        tables + WithBlocks(Block("B", kCircle),
                            InsertOf("B", {"8", "HOLES", "70", "3", "44", "10", "71", "1"})));
    ASSERT_TRUE(drawing.has_value());
    ASSERT_EQ(drawing->candidates.size(), 3u);
    EXPECT_EQ(drawing->candidates[2].x, 70);
    const auto holes = std::find_if(drawing->layers.begin(), drawing->layers.end(),
                                    [](const dxf::Layer& layer) { return layer.name == "HOLES"; });
    ASSERT_NE(holes, drawing->layers.end());
    EXPECT_TRUE(holes->visible);
}

// Blocks and what is left out, with the candidates worked out by hand.
struct Hole {
    // The values after all inserts are applied, with 0 as the diameter of a POINT.
    double x, y, diameter;
    const char* layer;
};

struct PlacementRow {
    const char* tag;
    std::string bytes;
    std::vector<Hole> holes;
    std::vector<dxf::Warning> warnings;
};

void PrintTo(const PlacementRow& row, std::ostream* out)
{
    *out << row.tag;
}

class Placements : public testing::TestWithParam<PlacementRow> {};

TEST_P(Placements, CandidatesAndWarnings)
{
    const PlacementRow& row = GetParam();
    const auto drawing = dxf::ReadDxf(row.bytes);
    ASSERT_TRUE(drawing.has_value())
        << static_cast<int>(drawing.error().kind) << " line " << drawing.error().line;
    ASSERT_EQ(drawing->candidates.size(), row.holes.size());
    for (std::size_t i = 0; i < row.holes.size(); ++i) {
        SCOPED_TRACE(Numbered("candidate ", i));
        const dxf::Candidate& c = drawing->candidates[i];
        EXPECT_PRED2(Near, c.x, row.holes[i].x);
        EXPECT_PRED2(Near, c.y, row.holes[i].y);
        EXPECT_PRED2(Near, KindOf(*drawing, c).diameter, row.holes[i].diameter);
        EXPECT_EQ(drawing->layers.at(KindOf(*drawing, c).layer).name, row.holes[i].layer);
    }
    ASSERT_EQ(drawing->warnings.size(), row.warnings.size());
    for (std::size_t i = 0; i < row.warnings.size(); ++i) {
        EXPECT_STREQ(WarningName(drawing->warnings[i].kind), WarningName(row.warnings[i].kind));
        EXPECT_EQ(drawing->warnings[i].count, row.warnings[i].count);
    }
}

TEST_P(Placements, SameInPieces)
{
    ExpectSameInPieces(GetParam().bytes, GetParam().bytes.size() < 4096);
}

// Each block inserts the next one shifted by 1 in X, and the last holds the circle. With a depth
// of 2000 there are 1999 such shifts between B0 and B1999, so the circle lands at X 1999; its
// radius of 1 gives the diameter 2.
std::string Chain(int depth)
{
    std::string blocks;
    for (int i = 0; i < depth; ++i) {
        const std::string name = Numbered("B", i);
        const std::string next = Numbered("B", i + 1);
        blocks +=
            Block(name, i + 1 == depth ? Circle("0", "0", "1")
                                       : Ascii({"0", "INSERT", "2", next, "10", "1", "20", "0"}));
    }
    return WithBlocks(blocks, InsertOf("B0"));
}

// Lies off the origin so that a scale or mirroring moves it as well as resizing it: with scales of
// -2 and 2 it lands at X -2 with diameter 2.
const std::string kUnit = Circle("1", "0", "0.5");

// Worked by hand from kUnit at (1, 0). "self_insert" shifts it by 10 to X 11 and drops the inner
// insert with a warning. The mutual inserts name "b" and "a", so block names match in either case.
// "base_point_subtracted" gives 1 - 1 + 100 = 100 and 0 - 2 + 0 = -2. In an array, 70 and 44 are
// the columns and their spacing, 71 and 45 the rows; the copies come row by row. With zero
// spacing, 3 by 2 copies coincide and one is expected.
INSTANTIATE_TEST_SUITE_P(
    Rows, Placements,
    testing::Values(
        PlacementRow{
            "self_insert",
            WithBlocks(Block("A", kUnit + InsertOf("A")), InsertOf("A", {"10", "10", "20", "0"})),
            {{11, 0, 1, "HOLES"}},
            {{WarningKind::SelfInsert, 1}}},
        PlacementRow{"blocks_inserting_each_other",
                     WithBlocks(Block("A", kUnit + InsertOf("b")) +
                                    Block("B", Circle("2", "0", "1") + InsertOf("a")),
                                InsertOf("A")),
                     {{1, 0, 1, "HOLES"}, {2, 0, 2, "HOLES"}},
                     {{WarningKind::SelfInsert, 1}}},
        PlacementRow{
            "one_block_twice_side_by_side",
            WithBlocks(Block("A", kUnit) + Block("B", InsertOf("A") + InsertOf("A", {"10", "5"})),
                       InsertOf("B")),
            {{1, 0, 1, "HOLES"}, {6, 0, 1, "HOLES"}},
            {}},
        PlacementRow{"unknown_block",
                     EntitiesOf(InsertOf("MISSING") + kCircle),
                     {{50, -30, 13.2, "HOLES"}},
                     {{WarningKind::UnknownBlock, 1}}},
        PlacementRow{"unequal_scale_makes_an_ellipse",
                     WithBlocks(Block("A", kUnit), InsertOf("A", {"41", "1", "42", "2"}) + kCircle),
                     {{50, -30, 13.2, "HOLES"}},
                     {{WarningKind::Ellipse, 1}}},
        PlacementRow{"negative_scale_mirrors",
                     WithBlocks(Block("A", kUnit), InsertOf("A", {"41", "-2", "42", "2"})),
                     {{-2, 0, 2, "HOLES"}},
                     {}},
        PlacementRow{"tilted_circle_left_out",
                     EntitiesOf(Ascii({"0", "CIRCLE", "10", "1", "20", "1", "40", "1", "210", "0.6",
                                       "220", "0", "230", "0.8"}) +
                                kCircle),
                     {{50, -30, 13.2, "HOLES"}},
                     {{WarningKind::NotParallel, 1}}},
        PlacementRow{"circle_seen_from_below",
                     Entities({"0", "CIRCLE", "8", "HOLES", "10", "10", "20", "20", "30", "5", "40",
                               "2.5", "210", "0", "220", "0", "230", "-1"}),
                     {{-10, 20, 5, "HOLES"}},
                     {}},
        PlacementRow{
            "layer_0_in_a_block_takes_the_insert_layer",
            WithBlocks(Block("A",
                             Ascii({"0", "CIRCLE", "8", "0", "10", "0", "20", "0", "40", "1"}) +
                                 Ascii({"0", "POINT", "8", "MARK", "10", "3", "20", "4"})),
                       Ascii({"0", "INSERT", "8", "DRILL", "2", "A", "10", "5", "20", "0"})),
            {{5, 0, 2, "DRILL"}, {8, 4, 0, "MARK"}},
            {}},
        PlacementRow{"minsert_with_zero_spacing_is_one_copy",
                     WithBlocks(Block("A", kUnit),
                                InsertOf("A", {"70", "3", "71", "2", "44", "0", "45", "0"})),
                     {{1, 0, 1, "HOLES"}},
                     {}},
        PlacementRow{
            "minsert_rows_and_columns",
            WithBlocks(Block("A", kUnit),
                       InsertOf("A", {"70", "2", "71", "2", "44", "10", "45", "5"})),
            {{1, 0, 1, "HOLES"}, {11, 0, 1, "HOLES"}, {1, 5, 1, "HOLES"}, {11, 5, 1, "HOLES"}},
            {}},
        PlacementRow{"base_point_subtracted",
                     WithBlocks(Ascii({"0", "BLOCK", "2", "A", "10", "1", "20", "2"}) + kUnit +
                                    Ascii({"0", "ENDBLK"}),
                                InsertOf("A", {"10", "100", "20", "0"})),
                     {{100, -2, 1, "HOLES"}},
                     {}},
        PlacementRow{"blocks_after_entities",
                     Ascii({"0", "SECTION", "2", "ENTITIES"}) + InsertOf("A") + kCircle +
                         Ascii({"0", "ENDSEC", "0", "SECTION", "2", "BLOCKS"}) + Block("A", kUnit) +
                         Ascii({"0", "ENDSEC", "0", "EOF"}),
                     {{1, 0, 1, "HOLES"}, {50, -30, 13.2, "HOLES"}},
                     {}},
        PlacementRow{"nesting_two_thousand_deep", Chain(2000), {{1999, 0, 2, "HOLES"}}, {}},
        PlacementRow{
            "infinite_coordinate",
            EntitiesOf(Ascii({"0", "CIRCLE", "10", "inf", "20", "0", "40", "1"}) + kCircle),
            {{50, -30, 13.2, "HOLES"}},
            {{WarningKind::NotFinite, 1}}},
        PlacementRow{"code_page_932_escape_in_a_layer_name",
                     Entities({"0", "CIRCLE", "8", "\\M+18C8A", "10", "1", "20", "2", "40", "3"}),
                     {{1, 2, 6, "\x8c\x8a"}},
                     {}}),
    [](const testing::TestParamInfo<PlacementRow>& info) { return std::string(info.param.tag); });

// Arrays of arrays of arrays: 100^4 copies. The expansion stops at its bound, with a warning,
// whether the copies hold a circle or nothing at all.
std::string NestedArrays(const std::string& leaf)
{
    // Each level is an array of 100 columns by 100 rows, thus 10,000 copies of the level below;
    // four levels multiply to 10^16 copies of the leaf, far more than could be walked one by one.
    std::string blocks = Block("A0", leaf);
    for (int i = 1; i <= 4; ++i) {
        blocks +=
            Block(Numbered("A", i),
                  InsertOf(Numbered("A", i - 1), {"70", "100", "71", "100", "44", "1", "45", "1"}));
    }
    // kCircle comes first so that it is read before the bound is reached. It also leaves the
    // drawing with a candidate when the leaf is only a line, where the reading would otherwise end
    // in NoCircle.
    return WithBlocks(blocks, kCircle + InsertOf("A4"));
}

// Candidates of one diameter and layer share their kind; past the kinds that are listed once,
// seventy thousand diameters, every candidate still has its own.
TEST(Kinds, SharedAndEachCandidateItsOwn)
{
    std::string entities;
    for (int i = 0; i < 1000; ++i)
        entities += Ascii({"0", "CIRCLE", "8", i % 2 ? "A" : "B", "10", "0", "20", "0", "40",
                           i % 4 < 2 ? "1" : "2"});
    const auto few = dxf::ReadDxf(EntitiesOf(entities));
    ASSERT_TRUE(few.has_value());
    ASSERT_EQ(few->candidates.size(), 1000u);
    EXPECT_EQ(few->kinds.size(), 4u);

    constexpr int kDiameters = 70'000;
    entities.clear();
    for (int i = 0; i <= kDiameters; ++i)
        entities += Circle("0", "0", std::to_string(i % kDiameters + 1));
    const auto many = dxf::ReadDxf(EntitiesOf(entities));
    ASSERT_TRUE(many.has_value());
    ASSERT_EQ(many->candidates.size(), std::size_t{kDiameters} + 1);
    for (int i = 0; i <= kDiameters; ++i) {
        const dxf::CandidateKind& kind = KindOf(*many, many->candidates[i]);
        ASSERT_EQ(kind.diameter, 2.0 * (i % kDiameters + 1)) << "candidate " << i;
        ASSERT_EQ(many->layers.at(kind.layer).name, "HOLES");
    }
}

TEST(Expansion, StopsAtItsBound)
{
    for (const std::string& leaf : {kUnit, Ascii({"0", "LINE", "10", "0", "20", "0"})}) {
        const auto drawing = dxf::ReadDxf(NestedArrays(leaf));
        ASSERT_TRUE(drawing.has_value());
        EXPECT_LE(drawing->candidates.size(), dxf::kMaxExpanded + 1);
        ASSERT_EQ(drawing->warnings.size(), 1u);
        EXPECT_EQ(drawing->warnings[0].kind, WarningKind::TooMany);
        EXPECT_EQ(KindOf(*drawing, drawing->candidates[0]).diameter, 13.2);
    }
}

// The drawing has no HEADER section, so this pins the defaults: no units, code page 932 for the
// names and an empty version.
TEST(Drawing, HeaderExample)
{
    const auto drawing = dxf::ReadDxf(
        Entities({"0", "CIRCLE", "8", "HOLES", "10", "50.0", "20", "-30.0", "40", "6.6"}));
    ASSERT_TRUE(drawing.has_value());
    EXPECT_EQ(drawing->units, dxf::Units::Unitless);
    EXPECT_EQ(drawing->encoding, dxf::NameEncoding::Cp932);
    EXPECT_EQ(drawing->version, "");
}

struct UnitsRow {
    const char* tag;
    // The group's value as text, so that a row can include the padding that programs write, as in
    // "     4".
    const char* insunits;
    dxf::Units units;
    double millimetres;
};

void PrintTo(const UnitsRow& row, std::ostream* out)
{
    *out << row.tag;
}

class HeaderUnits : public testing::TestWithParam<UnitsRow> {};

TEST_P(HeaderUnits, FromInsunits)
{
    const UnitsRow& row = GetParam();
    const auto drawing = dxf::ReadDxf(
        Ascii({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "9", "$INSUNITS",
               "70", row.insunits, "9", "$DWGCODEPAGE", "3", "ANSI_1252", "0", "ENDSEC"}) +
        EntitiesOf(Circle("0", "0", "1e-12"))); // within the bound in parsecs too
    ASSERT_TRUE(drawing.has_value());
    EXPECT_EQ(drawing->version, "AC1015");
    EXPECT_EQ(drawing->codePage, "ANSI_1252");
    EXPECT_EQ(drawing->encoding, dxf::NameEncoding::Other);
    EXPECT_EQ(drawing->units, row.units);
    EXPECT_DOUBLE_EQ(dxf::MillimetresPer(drawing->units), row.millimetres);
}

// Every value of $INSUNITS in the DXF reference, with its length in millimetres.
INSTANTIATE_TEST_SUITE_P(
    Rows, HeaderUnits,
    testing::Values(UnitsRow{"unitless", "0", dxf::Units::Unitless, 0},
                    UnitsRow{"inch", "1", dxf::Units::Inch, 25.4},
                    UnitsRow{"foot", "2", dxf::Units::Foot, 304.8},
                    UnitsRow{"mile", "3", dxf::Units::Mile, 1609344},
                    UnitsRow{"millimetre", "     4", dxf::Units::Millimetre, 1},
                    UnitsRow{"centimetre", "5", dxf::Units::Centimetre, 10},
                    UnitsRow{"metre", "6", dxf::Units::Metre, 1000},
                    UnitsRow{"kilometre", "7", dxf::Units::Kilometre, 1e6},
                    UnitsRow{"microinch", "8", dxf::Units::Microinch, 2.54e-5},
                    UnitsRow{"mil", "9", dxf::Units::Mil, 0.0254},
                    UnitsRow{"yard", "10", dxf::Units::Yard, 914.4},
                    UnitsRow{"angstrom", "11", dxf::Units::Angstrom, 1e-7},
                    UnitsRow{"nanometre", "12", dxf::Units::Nanometre, 1e-6},
                    UnitsRow{"micron", "13", dxf::Units::Micron, 1e-3},
                    UnitsRow{"decimetre", "14", dxf::Units::Decimetre, 100},
                    UnitsRow{"decametre", "15", dxf::Units::Decametre, 1e4},
                    UnitsRow{"hectometre", "16", dxf::Units::Hectometre, 1e5},
                    UnitsRow{"gigametre", "17", dxf::Units::Gigametre, 1e12},
                    UnitsRow{"astronomical_unit", "18", dxf::Units::AstronomicalUnit,
                             149'597'870'700e3},
                    UnitsRow{"light_year", "19", dxf::Units::LightYear, 9'460'730'472'580'800e3},
                    UnitsRow{"parsec", "20", dxf::Units::Parsec, 3.085677581491367e19},
                    UnitsRow{"us_survey_foot", "21", dxf::Units::UsSurveyFoot, 304.8006096012192},
                    UnitsRow{"us_survey_inch", "22", dxf::Units::UsSurveyInch, 25.4000508001016},
                    UnitsRow{"us_survey_yard", "23", dxf::Units::UsSurveyYard, 914.4018288036576},
                    UnitsRow{"us_survey_mile", "24", dxf::Units::UsSurveyMile, 1609347.2186944375},
                    UnitsRow{"past_the_last", "25", dxf::Units::Unknown, 0},
                    UnitsRow{"negative", "-1", dxf::Units::Unknown, 0}),
    [](const testing::TestParamInfo<UnitsRow>& info) { return std::string(info.param.tag); });

struct EscapeRow {
    const char* tag;
    const char* text;
    const char* resolved;
};

void PrintTo(const EscapeRow& row, std::ostream* out)
{
    *out << row.tag;
}

class UnicodeEscapes : public testing::TestWithParam<EscapeRow> {};

// Compared in hex, so that a failure shows the differing bytes even where a terminal could not
// print them.
TEST_P(UnicodeEscapes, Resolved)
{
    EXPECT_EQ(Hex(dxf::ResolveUnicodeEscapes(GetParam().text)), Hex(GetParam().resolved));
}

// An escape takes exactly four hex digits, so in "\U+7A74A" the last A is an ordinary letter. Two
// surrogates in a row make one character: D83D and DE00 give U+1F600, four bytes in UTF-8.
// Whatever is incomplete or malformed stays as written, including a backslash at the very end,
// after which there is nothing left to look at.
INSTANTIATE_TEST_SUITE_P(
    Rows, UnicodeEscapes,
    testing::Values(EscapeRow{"none", "HOLES", "HOLES"},
                    EscapeRow{"kanji_then_letter", "\\U+7A74A", "穴A"},
                    EscapeRow{"lower_case_digits", "\\U+20ac10", "€10"},
                    EscapeRow{"ascii", "\\U+0041", "A"},
                    EscapeRow{"two_bytes", "x\\U+00FCy", "x\xc3\xbcy"},
                    EscapeRow{"surrogate_pair", "\\U+D83D\\U+DE00", "\xf0\x9f\x98\x80"},
                    EscapeRow{"lone_surrogate_kept", "\\U+D83D", "\\U+D83D"},
                    EscapeRow{"three_digits_kept", "\\U+7A7", "\\U+7A7"},
                    EscapeRow{"not_hex_kept", "\\U+7G74", "\\U+7G74"},
                    EscapeRow{"without_plus_kept", "\\U7A74", "\\U7A74"},
                    EscapeRow{"backslash_at_end", "A\\", "A\\"}),
    [](const testing::TestParamInfo<EscapeRow>& info) { return std::string(info.param.tag); });

} // namespace
