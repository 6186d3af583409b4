// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// What Qt SerialPort does not do for a line to a machine's control, a file per system
// (LineSystemLinux.cpp, LineSystemWindows.cpp).

#include <QString>

#include <cstddef>
#include <optional>

class QSerialPort;

namespace transfer {

// After Qt has set software flow control: on Linux IXANY is cleared, with which any character
// from the control, not DC1 alone, would restart the output; on Windows the DCB's XON and XOFF
// characters and limits are set explicitly. Empty, or the system's reason.
QString FinishSoftwareFlow(QSerialPort& port);

struct SystemQueue {
    std::size_t bytes = 0;    // written to the system, not yet on the line
    std::optional<bool> held; // where the system tells whether the control holds the output
};
SystemQueue OutputQueue(QSerialPort& port);

} // namespace transfer
