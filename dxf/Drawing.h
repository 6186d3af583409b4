// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// What the DXF reader gives: a drawing's hole candidates, layers and units, or the reason it
// could not be read. ReadDxf in DxfReader.h reads them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dxf {

// $INSUNITS, each value of the DXF reference by its number: 0 (or missing) Unitless, 1 Inch, 2
// Foot... 24 UsSurveyMile; Unknown for any other number.
enum class Units : std::uint8_t {
    Unitless,
    Inch,
    Foot,
    Mile,
    Millimetre,
    Centimetre,
    Metre,
    Kilometre,
    Microinch,
    Mil,
    Yard,
    Angstrom,
    Nanometre,
    Micron,
    Decimetre,
    Decametre,
    Hectometre,
    Gigametre,
    AstronomicalUnit,
    LightYear,
    Parsec,
    UsSurveyFoot,
    UsSurveyInch,
    UsSurveyYard,
    UsSurveyMile,
    Unknown,
};

// The encoding of Layer::name's bytes. R2007 and later write UTF-8. Older drawings write their
// $DWGCODEPAGE: ANSI_932 (and a drawing without one, as JW-CAD writes them) is Cp932; any other
// code page is Other, named in Drawing::codePage.
enum class NameEncoding : std::uint8_t { Cp932, Utf8, Other };

struct Layer {
    // The name's bytes as stored, in Drawing::encoding, with one thing resolved: a \M+1XXXX
    // escape (a double-byte character of code page 932, as old programs write it) becomes its
    // two bytes in a Cp932 drawing. \U+XXXX escapes are left in place, since they are only found
    // safely in decoded text (in code page 932 a byte 0x5C can be the second half of a
    // character): decode the bytes first, then call ResolveUnicodeEscapes.
    std::string name;
    bool visible; // neither off (negative colour) nor frozen
};

// What candidates share: a drawing holds millions of them, of a few kinds.
struct CandidateKind {
    double diameter;     // drawing units; 0 for a POINT
    std::uint32_t layer; // index into Drawing::layers; inside a block, layer "0" is the insert's
    bool point;          // a POINT entity
};

// A CIRCLE, an ARC of a full turn or a POINT. 24 bytes, since a drawing may hold millions.
struct Candidate {
    double x; // drawing units, world coordinates after every transform
    double y;
    std::uint32_t kind; // index into Drawing::kinds
};

struct Warning {
    enum class Kind : std::uint8_t {
        NotParallel,  // a circle or arc whose plane is not parallel to XY
        Ellipse,      // a circle that an insert's unequal X and Y scale makes an ellipse
        SelfInsert,   // an insert of a block into itself, directly or through others: skipped
        UnknownBlock, // an insert of a block that the drawing does not define: skipped
        TooMany,      // inserts not expanded, or only in part, once kMaxExpanded steps are done
        // An entity whose position or size is not a finite number, or lies beyond kMaxMillimetres.
        NotFinite,
    } kind;
    std::uint32_t count; // how many entities (for TooMany, inserts) were left out for this reason
};

struct Drawing {
    std::vector<Candidate> candidates; // in the order drawn, blocks expanded in place
    std::vector<CandidateKind> kinds;  // the candidates' kinds; the first 65,536 listed once
    std::vector<Layer> layers;         // the LAYER table's order, then layers only named
    NameEncoding encoding = NameEncoding::Cp932;
    Units units = Units::Unitless;
    int insunits = 0;              // $INSUNITS as written, 0 when missing
    std::string version;           // $ACADVER as written, "AC1009"; empty when missing
    std::string codePage;          // $DWGCODEPAGE as written, "ANSI_932"; empty when missing
    std::vector<Warning> warnings; // one entry a kind, in the order of Kind, counts above 0
};

enum class ErrorKind : std::uint8_t {
    Dwg,      // a DWG file ("AC10..." magic): ask for DXF
    NotDxf,   // neither ASCII nor binary DXF
    CutShort, // the file ends inside a group or before the end of its sections
    BadValue, // a group code, or a value that its code wants as a number, is not a number
    NoCircle, // a DXF without a circle, full-turn arc or point in model space
};

struct Error {
    ErrorKind kind;
    std::size_t line = 0; // ASCII DXF: the 1-based line where it was seen; 0 otherwise
};

// The bound on the steps of expanding inserts, each an entity of a block visited or a copy of a
// block placed, against a drawing of nested arrays that would multiply into billions.
inline constexpr std::size_t kMaxExpanded = 1'000'000;

// A candidate whose position or diameter lies further than this from zero, in millimetres, is
// left out as NotFinite: no machine reaches it, and beyond it sums and differences of positions
// could overflow. A drawing without a known unit is taken in metres here, the largest unit the
// operator can choose for it.
inline constexpr double kMaxMillimetres = 1e9;

// ReadDxf (DxfReader.h) without std::expected, for a compiler whose library lacks it (the
// fuzzing build): true with the drawing, or false with the error.
bool ReadDxfInto(std::string_view bytes, Drawing& drawing, Error& error);

class Reading;

// ReadDxfInto over a file's bytes given a piece at a time as they are read, in order and of any
// sizes: none of them is kept once Add returns, so that a large file need not be held whole.
class PieceReader {
public:
    PieceReader();
    PieceReader(const PieceReader&) = delete;
    PieceReader& operator=(const PieceReader&) = delete;
    ~PieceReader();

    void Add(std::string_view bytes);
    // Once, after the last piece.
    bool Finish(Drawing& drawing, Error& error);

private:
    // Enough to tell DWG, binary DXF with the width of its group codes, and ASCII DXF apart.
    static constexpr std::size_t kHeadBytes = 24;
    void Start(std::string_view bytes);

    std::string m_head; // the first pieces, until they hold kHeadBytes
    std::unique_ptr<Reading> m_reading;
    std::optional<Error> m_error;
};

// The millimetres of one unit: 25.4 for Inch, 304.8 for Foot, 0.001 for Micron...; 0 for Unitless
// and Unknown, where the operator chooses.
double MillimetresPer(Units units);

// Replaces every \U+XXXX (four hex digits, either case; a pair of surrogates is one character)
// in UTF-8 text by the character's UTF-8 bytes; anything else, a malformed escape or a lone
// surrogate included, stays as it is.
// Example: ResolveUnicodeEscapes("\\U+7A74A") gives "穴A".
std::string ResolveUnicodeEscapes(std::string_view utf8);

} // namespace dxf
