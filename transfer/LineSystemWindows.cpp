// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "transfer/LineSystem.h"

#include "serial/ControlCodes.h"

#include <QSerialPort>

#include <windows.h>

namespace transfer {

namespace {

QString SystemReason()
{
    return QString::number(GetLastError());
}

} // namespace

QString FinishSoftwareFlow(QSerialPort& port)
{
    const HANDLE handle = port.handle();
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(handle, &dcb))
        return SystemReason();
    dcb.XonChar = serial::kDc1;
    dcb.XoffChar = serial::kDc3;
    // The PC's own DC3 when its input buffer is nearly full, and DC1 when it has room again.
    dcb.XoffLim = 512;
    dcb.XonLim = 2048;
    dcb.fTXContinueOnXoff = TRUE;
    if (!SetCommState(handle, &dcb))
        return SystemReason();
    return {};
}

SystemQueue OutputQueue(QSerialPort& port)
{
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(port.handle(), &errors, &status))
        return {};
    return {std::size_t(status.cbOutQue), status.fXoffHold != 0};
}

} // namespace transfer
