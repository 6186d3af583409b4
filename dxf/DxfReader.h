// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// Reading the hole candidates of a DXF drawing: its circles, full-turn arcs and points in model
// space, in world coordinates, with the drawing's layers and units. Stateless: ReadDxf turns the
// bytes of a whole file into a new Drawing or an Error; PieceReader (Drawing.h) does the same with
// the bytes given a piece at a time.
//
// The reader takes ASCII and binary DXF of R12 to R2018. It places every entity by its object
// coordinate system (the arbitrary-axis algorithm of its extrusion) and expands block inserts
// (base point, X/Y scale, rotation, the insert's own extrusion, MINSERT rows and columns, nested
// to any depth) in place, in the order drawn. What cannot be a round hole seen from above is left
// out and counted in Drawing::warnings: a circle whose plane is tilted, a circle that an unequal
// X/Y scale turns into an ellipse.
//
// Model space only: entities marked as paper space (67 = 1) and the *Paper_Space blocks are
// skipped; a drawing whose ENTITIES section holds nothing of model space is read from its
// *Model_Space block instead. Inside a block, an entity on layer "0" is drawn on the layer of the
// insert that places it, as the CAD programs draw it. Layers that are off or frozen are listed
// as not visible; their candidates are still given.
//
// Example: the R12 drawing
//   0 SECTION 2 ENTITIES 0 CIRCLE 8 HOLES 10 50.0 20 -30.0 40 6.6 0 ENDSEC 0 EOF
// (one group code and one value a line) gives one Candidate {50, -30} of the kind {diameter 13.2,
// layer of "HOLES"}, units Unitless and encoding Cp932 (no code page written).

#include "dxf/Drawing.h"

#include <expected>
#include <string_view>

namespace dxf {

inline std::expected<Drawing, Error> ReadDxf(std::string_view bytes)
{
    Drawing drawing;
    Error error{};
    if (!ReadDxfInto(bytes, drawing, error))
        return std::unexpected(error);
    return drawing;
}

} // namespace dxf
