// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "holecheck/ReadingThread.h"

#include <QMetaObject>
#include <QObject>

#include <new>

namespace holecheck {

ReadingThread::ReadingThread(QObject& receiver, ReadFunction read, Done done)
    : m_receiver(receiver), m_read(std::move(read)), m_done(std::move(done)),
      m_thread([this] { run(); })
{
}

ReadingThread::~ReadingThread()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
        m_waiting.reset();
    }
    m_wake.notify_one();
    m_thread.join();
}

void ReadingThread::read(std::string text)
{
    {
        const std::lock_guard lock(m_mutex);
        m_waiting = std::move(text);
        ++m_newest;
    }
    m_busy = true;
    m_wake.notify_one();
}

void ReadingThread::drop()
{
    std::optional<std::string> dropped; // freed outside the lock
    {
        const std::lock_guard lock(m_mutex);
        dropped.swap(m_waiting);
        ++m_newest;
    }
    m_busy = false;
}

void ReadingThread::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_waiting; });
        if (m_stop)
            return;
        std::optional<std::string> text;
        text.swap(m_waiting);
        const std::uint64_t number = m_newest;
        lock.unlock();

        auto reading = std::make_shared<std::optional<CheckReading>>();
        try {
            *reading = m_read(*text);
        } catch (const std::bad_alloc&) {
            reading->reset();
        }
        text.reset();

        lock.lock();
        if (m_stop || number != m_newest)
            continue; // overtaken: the reading goes here, unseen
        try {
            // Dropped with the receiver, should the window go before its turn comes.
            QMetaObject::invokeMethod(
                &m_receiver, [this, number, reading] { deliver(number, std::move(*reading)); },
                Qt::QueuedConnection);
        } catch (const std::bad_alloc&) {
            // Not even the message fits: the window keeps telling that it reads, until the next
            // text is given.
        }
    }
}

void ReadingThread::deliver(std::uint64_t number, std::optional<CheckReading> reading)
{
    if (number != m_newest)
        return;
    m_busy = false;
    m_done(std::move(reading));
}

} // namespace holecheck
