// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "dxfimport/ChoosingThread.h"

#include <QMetaObject>
#include <QObject>

#include <exception>
#include <new>

namespace dxfimport {

ChoosingThread::ChoosingThread(QObject& receiver, ChooseFunction choose, Done done)
    : m_receiver(receiver), m_choose(std::move(choose)), m_done(std::move(done)),
      m_thread([this] { run(); })
{
}

ChoosingThread::~ChoosingThread()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
        m_waiting.reset();
    }
    m_wake.notify_one();
    m_thread.join();
}

void ChoosingThread::choose(Choosing choosing)
{
    {
        const std::lock_guard lock(m_mutex);
        m_waiting = std::move(choosing);
        ++m_newest;
    }
    m_busy = true;
    m_wake.notify_one();
}

Chosen ChoosingThread::Run(const ChooseFunction& choose, const Choosing& choosing)
{
    try {
        return choose(choosing);
    } catch (const std::bad_alloc&) {
        return std::unexpected(ChoosingFailure::Memory);
    } catch (const std::exception&) {
        return std::unexpected(ChoosingFailure::Other);
    }
}

void ChoosingThread::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_waiting; });
        if (m_stop)
            return;
        std::optional<Choosing> choosing;
        choosing.swap(m_waiting);
        const std::uint64_t number = m_newest;
        lock.unlock();

        std::shared_ptr<Chosen> chosen;
        try {
            chosen = std::make_shared<Chosen>(Run(m_choose, *choosing));
        } catch (const std::bad_alloc&) {
            // Not even the outcome fits: told as what it is.
            chosen.reset();
        }
        choosing.reset();

        lock.lock();
        if (m_stop || number != m_newest)
            continue; // overtaken: the list goes here, unseen
        try {
            // Dropped with the receiver, should the window go before its turn comes.
            QMetaObject::invokeMethod(
                &m_receiver,
                [this, number, chosen] {
                    deliver(number, chosen ? std::move(*chosen)
                                           : Chosen(std::unexpected(ChoosingFailure::Memory)));
                },
                Qt::QueuedConnection);
        } catch (const std::bad_alloc&) {
            // Not even the message fits: the window waits for the list until the next choice.
        }
    }
}

void ChoosingThread::deliver(std::uint64_t number, Chosen chosen)
{
    if (number != m_newest)
        return;
    m_busy = false;
    m_done(std::move(chosen));
}

} // namespace dxfimport
