// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

// Properties of the DXF reader for any bytes: a drawing it reads has a candidate, and every
// candidate's position and diameter (0 for a point) lie within kMaxMillimetres in the drawing's
// unit (metres where it has none), on a listed layer; its
// warnings are counted, one entry a kind in the kinds' order; an error names a line of the text
// or none; and reading the bytes again, whole or in pieces, gives the same result.

#include "dxf/Drawing.h"
#include "fuzz/FuzzCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using fuzz::Check;

bool SameCandidates(const dxf::Drawing& a, const dxf::Drawing& b)
{
    return std::equal(a.candidates.begin(), a.candidates.end(), b.candidates.begin(),
                      b.candidates.end(), [&](const dxf::Candidate& p, const dxf::Candidate& q) {
                          const dxf::CandidateKind &k = a.kinds[p.kind], &l = b.kinds[q.kind];
                          return p.x == q.x && p.y == q.y && k.diameter == l.diameter &&
                                 k.layer == l.layer && k.point == l.point;
                      });
}

bool SameResult(bool read, const dxf::Drawing& drawing, const dxf::Error& error, bool readAgain,
                const dxf::Drawing& again, const dxf::Error& againError)
{
    if (read != readAgain)
        return false;
    if (!read)
        return againError.kind == error.kind && againError.line == error.line;
    return SameCandidates(drawing, again) && drawing.layers.size() == again.layers.size() &&
           drawing.warnings.size() == again.warnings.size() && drawing.units == again.units;
}

// The bytes given to a PieceReader in pieces of 1 to 16 bytes, as the first byte chooses, each
// piece overwritten once given.
bool ReadInPieces(std::string_view bytes, dxf::Drawing& drawing, dxf::Error& error)
{
    const std::size_t size = bytes.empty() ? 1 : 1 + static_cast<unsigned char>(bytes[0]) % 16;
    dxf::PieceReader reader;
    for (std::size_t at = 0; at < bytes.size(); at += size) {
        std::string piece(bytes.substr(at, size));
        reader.Add(piece);
        piece.assign(piece.size(), '\xAA');
    }
    return reader.Finish(drawing, error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    dxf::Drawing drawing;
    dxf::Error error{};
    const bool read = dxf::ReadDxfInto(bytes, drawing, error);

    dxf::Drawing again;
    dxf::Error againError{};
    Check(dxf::ReadDxfInto(bytes, again, againError) == read, "the same result again");
    dxf::Drawing pieces;
    dxf::Error piecesError{};
    const bool readInPieces = ReadInPieces(bytes, pieces, piecesError);
    Check(SameResult(read, drawing, error, readInPieces, pieces, piecesError),
          "the same result read in pieces");

    if (!read) {
        Check(error.kind <= dxf::ErrorKind::NoCircle, "a known error");
        const auto lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
        Check(error.line <= lines + 1, "an error names a line of the text");
        Check(againError.kind == error.kind && againError.line == error.line,
              "the same error again");
        return 0;
    }
    Check(!drawing.candidates.empty(), "a drawing read has a candidate");
    const double per = dxf::MillimetresPer(drawing.units);
    const double bound = dxf::kMaxMillimetres / (per > 0 ? per : 1000);
    for (const dxf::Candidate& c : drawing.candidates) {
        Check(std::abs(c.x) <= bound && std::abs(c.y) <= bound,
              "every candidate at a position within the bound");
        Check(c.kind < drawing.kinds.size(), "every candidate of a listed kind");
        const dxf::CandidateKind& kind = drawing.kinds[c.kind];
        Check(kind.diameter >= 0 && kind.diameter <= bound,
              "every diameter within the bound, not negative");
        Check(!kind.point || kind.diameter == 0, "a point has no diameter");
        Check(kind.layer < drawing.layers.size(), "every candidate on a listed layer");
    }
    for (std::size_t i = 0; i < drawing.warnings.size(); ++i) {
        Check(drawing.warnings[i].count > 0, "a warning counts what it left out");
        Check(i == 0 || drawing.warnings[i - 1].kind < drawing.warnings[i].kind,
              "one warning a kind, in order");
    }
    Check(SameCandidates(drawing, again), "the same candidates again");
    return 0;
}
