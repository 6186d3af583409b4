// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "transfer/LineSystem.h"

#include <QSerialPort>

#include <cerrno>
#include <cstring>
#include <sys/ioctl.h>
#include <termios.h>

namespace transfer {

QString FinishSoftwareFlow(QSerialPort& port)
{
    termios settings{};
    if (::tcgetattr(port.handle(), &settings) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (!(settings.c_iflag & IXANY))
        return {};
    settings.c_iflag &= ~tcflag_t(IXANY);
    if (::tcsetattr(port.handle(), TCSANOW, &settings) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

SystemQueue OutputQueue(QSerialPort& port)
{
    int bytes = 0;
    // Linux tells no hold; a queue that does not move shows it (serial::Pacer).
    if (::ioctl(port.handle(), TIOCOUTQ, &bytes) != 0 || bytes < 0)
        return {};
    return {std::size_t(bytes), std::nullopt};
}

} // namespace transfer
