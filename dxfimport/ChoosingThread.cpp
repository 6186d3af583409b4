// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "dxfimport/ChoosingThread.h"

#include <exception>
#include <new>

namespace dxfimport {

ChoosingThread::ChoosingThread(QObject& receiver, ChooseFunction choose, Done done)
    : NewestWorkThread(
          receiver,
          [choose = std::move(choose)](const Choosing& choosing) { return Run(choose, choosing); },
          std::unexpected(ChoosingFailure::Memory), std::move(done))
{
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

} // namespace dxfimport
