// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

#include "dxf/Positions.h"
#include "shared/NewestWorkThread.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <utility>

namespace dxfimport {

// One choice of the operator's: what ChoosePositions takes beside the candidates. The grouping
// is shared, since the window makes a new one when the unit changes while a list of the old one
// may still be worked out.
struct Choosing {
    std::shared_ptr<const dxf::Grouping> grouping;
    dxf::Choice choice;
    dxf::Request request;
};

// Why no list came of a choice: memory ran out, or the work failed otherwise.
enum class ChoosingFailure : std::uint8_t { Memory, Other };
using Chosen = std::expected<dxf::PositionList, ChoosingFailure>;

// dxf::ChoosePositions over the drawing's candidates, or in tests a choosing that fails.
using ChooseFunction = std::function<dxf::PositionList(const Choosing&)>;

// Works out the import window's position lists on a thread of its own, so that a short path
// through a hundred thousand holes never holds the window. An exception from the work is an
// outcome like any other, never the end of the program.
class ChoosingThread : public shared::NewestWorkThread<Choosing, Chosen> {
public:
    ChoosingThread(QObject& receiver, ChooseFunction choose, Done done);

    void choose(Choosing choosing) { give(std::move(choosing)); }

    // The work of one choice, its exceptions turned into the failure.
    static Chosen Run(const ChooseFunction& choose, const Choosing& choosing);
};

} // namespace dxfimport
