// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

#include <QMetaObject>
#include <QObject>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <utility>

namespace shared {

// Does a window's long work on a thread of its own, so that the window is never held, and hands
// each result back on the thread of `receiver`.
//
// Only the newest input counts: one given while another waits replaces it, and a result that a
// newer input has overtaken is dropped unseen. Memory running out while working is handed back
// as `outOfMemory`, never the end of the program; any other exception the work catches itself.
template <typename Input, typename Result> class NewestWorkThread {
public:
    using Work = std::function<Result(const Input&)>;
    // done(result): on receiver's thread, for the newest input only.
    using Done = std::function<void(Result)>;

    NewestWorkThread(QObject& receiver, Work work, Result outOfMemory, Done done)
        : m_receiver(receiver), m_work(std::move(work)), m_outOfMemory(std::move(outOfMemory)),
          m_done(std::move(done)), m_thread([this] { run(); })
    {
    }
    // Waits for the work under way, if any, and drops it.
    ~NewestWorkThread()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
            m_waiting.reset();
        }
        m_wake.notify_one();
        m_thread.join();
    }
    NewestWorkThread(const NewestWorkThread&) = delete;
    NewestWorkThread& operator=(const NewestWorkThread&) = delete;

    void give(Input input)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_waiting = std::move(input);
            ++m_newest;
        }
        m_busy = true;
        m_wake.notify_one();
    }
    // Forgets the input that waits and the work under way.
    void drop()
    {
        std::optional<Input> dropped; // freed outside the lock
        {
            const std::lock_guard lock(m_mutex);
            dropped.swap(m_waiting);
            ++m_newest;
        }
        m_busy = false;
    }
    // An input was given whose result has not been handed back or dropped yet.
    bool busy() const { return m_busy; }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || m_waiting; });
            if (m_stop)
                return;
            std::optional<Input> input;
            input.swap(m_waiting);
            const std::uint64_t number = m_newest;
            lock.unlock();

            std::shared_ptr<Result> result;
            try {
                result = std::make_shared<Result>(m_work(*input));
            } catch (const std::bad_alloc&) {
                result.reset();
            }
            input.reset();

            lock.lock();
            if (m_stop || number != m_newest)
                continue; // overtaken: the result goes here, unseen
            try {
                // Dropped with the receiver, should the window go before its turn comes.
                QMetaObject::invokeMethod(
                    &m_receiver,
                    [this, number, result] {
                        deliver(number, result ? std::move(*result) : m_outOfMemory);
                    },
                    Qt::QueuedConnection);
            } catch (const std::bad_alloc&) {
                // Not even the message fits: the window stays busy until the next input.
            }
        }
    }

    void deliver(std::uint64_t number, Result result)
    {
        if (number != m_newest)
            return;
        m_busy = false;
        m_done(std::move(result));
    }

    QObject& m_receiver;
    const Work m_work;
    const Result m_outOfMemory;
    const Done m_done;
    bool m_busy = false; // on receiver's thread only

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Input> m_waiting; // the newest input, not yet taken by the thread
    // Counts the inputs given and the drops; a result is handed back only under the count that
    // was current when its input was given.
    std::uint64_t m_newest = 0;
    bool m_stop = false;
    std::thread m_thread; // last, so that it starts once everything else is there
};

} // namespace shared
