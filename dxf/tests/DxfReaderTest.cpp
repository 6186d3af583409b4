#include "dxf/DxfReader.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using dxf::ErrorKind;
using WarningKind = dxf::Warning::Kind;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string Fixture(const std::string& name)
{
    return ReadFile(std::string(DXF_FIXTURE_DIR) + "/" + name);
}

std::string Hex(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        hex += kDigits[static_cast<unsigned char>(c) >> 4];
        hex += kDigits[static_cast<unsigned char>(c) & 15];
    }
    return hex.empty() ? "-" : hex;
}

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

bool Near(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::max(std::abs(a), std::abs(b)));
}

// ---------------------------------------------------------------------------------------------
// Drawings that ezdxf wrote, against the candidates that ezdxf computes for them
// (dxf/tests/make_fixtures.py).

struct Expected {
    std::string version, encoding;
    int insunits = 0;
    std::map<std::string, bool> layers; // hex name → visible
    std::vector<std::string> candidates;
    std::map<std::string, std::uint32_t> warnings;
};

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
    SCOPED_TRACE("candidate " + std::to_string(index) + ": " + line);
    EXPECT_EQ(c.point, what == "point");
    EXPECT_PRED2(Near, c.x, Number(x));
    EXPECT_PRED2(Near, c.y, Number(y));
    EXPECT_PRED2(Near, c.diameter, what == "point" ? 0.0 : Number(diameter));
    ASSERT_LT(c.layer, drawing.layers.size());
    EXPECT_EQ(Hex(drawing.layers[c.layer].name), layer);
}

class EzdxfDrawing : public testing::TestWithParam<const char*> {};

TEST_P(EzdxfDrawing, CandidatesAsEzdxfPlacesThem)
{
    const std::string name = GetParam();
    const Expected expected = ReadExpected(name);
    const auto drawing = dxf::ReadDxf(Fixture(name + ".dxf"));
    ASSERT_TRUE(drawing.has_value()) << "error " << static_cast<int>(drawing.error().kind)
                                     << " at line " << drawing.error().line;
    EXPECT_EQ(drawing->version, expected.version);
    EXPECT_EQ(drawing->insunits, expected.insunits);
    EXPECT_STREQ(EncodingName(drawing->encoding), expected.encoding.c_str());

    std::map<std::string, bool> layers;
    for (const dxf::Layer& layer : drawing->layers)
        layers[Hex(layer.name)] = layer.visible;
    EXPECT_EQ(layers, expected.layers);

    ASSERT_EQ(drawing->candidates.size(), expected.candidates.size());
    for (std::size_t i = 0; i < expected.candidates.size(); ++i)
        ExpectCandidate(*drawing, drawing->candidates[i], expected.candidates[i], i);

    std::map<std::string, std::uint32_t> warnings;
    for (const dxf::Warning& warning : drawing->warnings)
        warnings[WarningName(warning.kind)] = warning.count;
    EXPECT_EQ(warnings, expected.warnings);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EzdxfDrawing,
                         testing::Values("r12", "r12-binary", "r2000", "r2000-binary", "r2004",
                                         "r2004-binary", "r2007", "r2007-binary", "r2010",
                                         "r2010-binary", "r2013", "r2013-binary", "r2018",
                                         "r2018-binary", "shift-jis-r12", "shift-jis-r2004",
                                         "no-code-page-r12", "inch-r2000"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string tag = info.param;
                             for (char& c : tag) {
                                 if (c == '-')
                                     c = '_';
                             }
                             return tag;
                         });

} // namespace
