// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// The machine's port, a file per system: PortLinux.cpp by Qt SerialPort, PortWindows.cpp by the
// system's communications API, since Qt SerialPort cannot be built for the Windows programs.
// What Qt SerialPort does not do for a line to a machine's control is done there as well: on
// Linux IXANY is cleared, with which any character from the control, not DC1 alone, would
// restart the output; on Windows the DCB's XON and XOFF characters and limits are explicit.

#include "serial/Profile.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

namespace transfer {

enum class PortFault { NotFound, InUse, AlreadyOpen, Unsupported, Vanished, Write, Read, Other };

// The operator's words for a fault.
QString FaultReason(PortFault fault);

struct PortQueue {
    std::size_t bytes = 0;    // written, not yet on the line
    std::optional<bool> held; // where the system tells that the control holds the output
};

class Port : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // At the profile's settings, RTS/CTS included; XON/XOFF only with startSoftwareFlow(), so
    // that a sender waiting for the control's DC1 sees it. What came before is thrown away.
    virtual std::optional<PortFault> open(const QString& name, const serial::Profile& profile) = 0;
    // Empty, or the system's reason.
    virtual QString startSoftwareFlow() = 0;
    virtual void write(std::string_view bytes) = 0;
    virtual QByteArray readAll() = 0;
    virtual PortQueue queue() = 0;
    // Throws away what has been written and not yet sent.
    virtual void discardOutput() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

signals:
    void readyRead();
    // The open port failed: it vanished, or a write or read went wrong.
    void failed(transfer::PortFault fault);
};

std::unique_ptr<Port> MakePort(QObject* parent = nullptr);

// The ports the system knows, as an operator would type them.
QStringList SystemPorts();

} // namespace transfer
