// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "transfer/Port.h"

#include <QSerialPort>
#include <QSerialPortInfo>

#include <cerrno>
#include <cstring>
#include <sys/ioctl.h>
#include <termios.h>

namespace transfer {

namespace {

QSerialPort::Parity QtParity(serial::Parity parity)
{
    switch (parity) {
    case serial::Parity::None:
        return QSerialPort::NoParity;
    case serial::Parity::Even:
        return QSerialPort::EvenParity;
    case serial::Parity::Odd:
        break;
    }
    return QSerialPort::OddParity;
}

PortFault Fault(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return PortFault::NotFound;
    case QSerialPort::PermissionError:
        return PortFault::InUse;
    case QSerialPort::OpenError:
        return PortFault::AlreadyOpen;
    case QSerialPort::UnsupportedOperationError:
        return PortFault::Unsupported;
    case QSerialPort::ResourceError:
        return PortFault::Vanished;
    case QSerialPort::WriteError:
        return PortFault::Write;
    case QSerialPort::ReadError:
        return PortFault::Read;
    default:
        return PortFault::Other;
    }
}

QString SystemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

class QtPort final : public Port {
public:
    explicit QtPort(QObject* parent) : Port(parent)
    {
        connect(&m_port, &QSerialPort::readyRead, this, &Port::readyRead);
        connect(&m_port, &QSerialPort::errorOccurred, this,
                [this](QSerialPort::SerialPortError error) {
                    // Open errors are told by open(); a timeout is no fault of the line.
                    if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError &&
                        m_port.isOpen())
                        emit failed(Fault(error));
                });
    }

    std::optional<PortFault> open(const QString& name, const serial::Profile& profile) override
    {
        m_port.setPortName(name);
        m_port.setBaudRate(profile.baud);
        m_port.setDataBits(profile.dataBits == 7 ? QSerialPort::Data7 : QSerialPort::Data8);
        m_port.setParity(QtParity(profile.parity));
        m_port.setStopBits(profile.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
        m_port.setFlowControl(profile.flow == serial::Flow::RtsCts ? QSerialPort::HardwareControl
                                                                   : QSerialPort::NoFlowControl);
        if (!m_port.open(QIODevice::ReadWrite))
            return Fault(m_port.error());
        m_port.clear();
        return std::nullopt;
    }

    QString startSoftwareFlow() override
    {
        if (!m_port.setFlowControl(QSerialPort::SoftwareControl))
            return FaultReason(Fault(m_port.error()));
        termios settings{};
        if (::tcgetattr(m_port.handle(), &settings) != 0)
            return SystemReason();
        if (!(settings.c_iflag & IXANY))
            return {};
        settings.c_iflag &= ~tcflag_t(IXANY);
        if (::tcsetattr(m_port.handle(), TCSANOW, &settings) != 0)
            return SystemReason();
        return {};
    }

    void write(std::string_view bytes) override
    {
        m_port.write(bytes.data(), qint64(bytes.size()));
    }

    QByteArray readAll() override { return m_port.readAll(); }

    PortQueue queue() override
    {
        const auto own = std::size_t(m_port.bytesToWrite());
        int driver = 0;
        // Linux tells no hold; a queue that does not move shows it (serial::Pacer).
        if (::ioctl(m_port.handle(), TIOCOUTQ, &driver) != 0 || driver < 0)
            return {own, std::nullopt};
        return {own + std::size_t(driver), std::nullopt};
    }

    void discardOutput() override { m_port.clear(QSerialPort::Output); }
    void close() override { m_port.close(); }
    bool isOpen() const override { return m_port.isOpen(); }

private:
    QSerialPort m_port;
};

} // namespace

std::unique_ptr<Port> MakePort(QObject* parent)
{
    return std::make_unique<QtPort>(parent);
}

QStringList SystemPorts()
{
    QStringList ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.append(info.systemLocation().startsWith(u'/') ? info.systemLocation()
                                                            : info.portName());
    return ports;
}

} // namespace transfer
