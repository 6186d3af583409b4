// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

#include "dxf/Positions.h"

#include <condition_variable>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QObject;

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
// through a hundred thousand holes never holds the window, and hands each back on the thread of
// `receiver`. Only the newest choice counts: one given while another waits replaces it, and a
// list that a newer choice has overtaken is dropped unseen. An exception from the work is an
// outcome like any other, never the end of the program.
class ChoosingThread {
public:
    // done(list): on receiver's thread, for the newest choice only.
    using Done = std::function<void(Chosen)>;

    ChoosingThread(QObject& receiver, ChooseFunction choose, Done done);
    // Waits for the work under way, if any, and drops it.
    ~ChoosingThread();
    ChoosingThread(const ChoosingThread&) = delete;
    ChoosingThread& operator=(const ChoosingThread&) = delete;

    void choose(Choosing choosing);
    // A choice was given whose list has not been handed back yet.
    bool busy() const { return m_busy; }

    // The work of one choice, its exceptions turned into the failure.
    static Chosen Run(const ChooseFunction& choose, const Choosing& choosing);

private:
    void run();
    void deliver(std::uint64_t number, Chosen chosen);

    QObject& m_receiver;
    const ChooseFunction m_choose;
    const Done m_done;
    bool m_busy = false; // on receiver's thread only

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Choosing> m_waiting; // the newest choice, not yet taken by the thread
    std::uint64_t m_newest = 0;        // counts the choices given
    bool m_stop = false;
    std::thread m_thread; // last, so that it starts once everything else is there
};

} // namespace dxfimport
