// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

// A COM port through the system's communications API. Reads return at once with what has come;
// a write goes out overlapped, so that a control holding the line with DC3 never blocks the
// event loop, and the bytes written meanwhile wait here for it. A timer looks for arrived bytes
// and for a port that has vanished.

#include "transfer/Port.h"

#include "serial/ControlCodes.h"

#include <QTimer>

#include <algorithm>
#include <string>

#include <windows.h>

namespace transfer {

namespace {

constexpr int kPollMs = 10;
constexpr DWORD kBufferBytes = 4096;

QString SystemReason()
{
    return qt_error_string(int(GetLastError()));
}

PortFault OpenFault(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return PortFault::NotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return PortFault::InUse;
    default:
        return PortFault::Other;
    }
}

// What a read or a write ended with: a device that has gone ends them with one of these.
PortFault IoFault(PortFault otherwise)
{
    switch (GetLastError()) {
    case ERROR_ACCESS_DENIED:
    case ERROR_BAD_COMMAND:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_GEN_FAILURE:
        return PortFault::Vanished;
    default:
        return otherwise;
    }
}

BYTE DcbParity(serial::Parity parity)
{
    switch (parity) {
    case serial::Parity::None:
        return NOPARITY;
    case serial::Parity::Even:
        return EVENPARITY;
    case serial::Parity::Odd:
        break;
    }
    return ODDPARITY;
}

class ComPort final : public Port {
public:
    explicit ComPort(QObject* parent) : Port(parent)
    {
        m_poll.setInterval(kPollMs);
        connect(&m_poll, &QTimer::timeout, this, &ComPort::poll);
    }

    ~ComPort() override { close(); }

    std::optional<PortFault> open(const QString& name, const serial::Profile& profile) override
    {
        // COM10 and above exist only under the device namespace's own name.
        const QString path =
            name.startsWith(QStringLiteral("\\\\")) ? name : QStringLiteral("\\\\.\\") + name;
        m_handle = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()),
                               GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OVERLAPPED, nullptr);
        if (m_handle == INVALID_HANDLE_VALUE)
            return OpenFault(GetLastError());
        m_writeEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_readEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        SetupComm(m_handle, kBufferBytes, kBufferBytes);
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        const bool rtsCts = profile.flow == serial::Flow::RtsCts;
        // Reads return at once; writes have no time limit, since a control may hold for long.
        COMMTIMEOUTS timeouts{MAXDWORD, 0, 0, 0, 0};
        if (!m_writeEvent || !m_readEvent || !GetCommState(m_handle, &dcb)) {
            close();
            return PortFault::Other;
        }
        dcb.BaudRate = DWORD(profile.baud);
        dcb.ByteSize = BYTE(profile.dataBits);
        dcb.Parity = DcbParity(profile.parity);
        dcb.fParity = profile.parity != serial::Parity::None;
        dcb.StopBits = profile.stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
        dcb.fBinary = TRUE;
        dcb.fOutxCtsFlow = rtsCts;
        dcb.fRtsControl = rtsCts ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
        dcb.fOutxDsrFlow = FALSE;
        dcb.fDsrSensitivity = FALSE;
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
        dcb.fOutX = FALSE;
        dcb.fInX = FALSE;
        dcb.fErrorChar = FALSE;
        dcb.fNull = FALSE;
        dcb.fAbortOnError = FALSE;
        dcb.XonChar = serial::kDc1;
        dcb.XoffChar = serial::kDc3;
        // The PC's own DC3 when its input buffer is nearly full, and DC1 when it has room again.
        dcb.XoffLim = WORD(kBufferBytes / 8);
        dcb.XonLim = WORD(kBufferBytes / 2);
        if (!SetCommState(m_handle, &dcb) || !SetCommTimeouts(m_handle, &timeouts)) {
            close();
            return PortFault::Unsupported;
        }
        PurgeComm(m_handle, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
        m_poll.start();
        return std::nullopt;
    }

    QString startSoftwareFlow() override
    {
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        if (!GetCommState(m_handle, &dcb))
            return SystemReason();
        dcb.fOutX = TRUE;
        dcb.fInX = TRUE;
        // The control's DC1 must restart the output even while the PC itself has sent a DC3.
        dcb.fTXContinueOnXoff = TRUE;
        if (!SetCommState(m_handle, &dcb))
            return SystemReason();
        return {};
    }

    void write(std::string_view bytes) override
    {
        if (!isOpen())
            return;
        m_waiting.append(bytes);
        pump();
    }

    QByteArray readAll() override
    {
        COMSTAT status{};
        if (!comStatus(status) || status.cbInQue == 0)
            return {};
        QByteArray arrived(qsizetype(status.cbInQue), Qt::Uninitialized);
        OVERLAPPED read{};
        read.hEvent = m_readEvent;
        DWORD count = 0;
        // What is in the queue is there: the read completes at once.
        if (!ReadFile(m_handle, arrived.data(), status.cbInQue, nullptr, &read) &&
            GetLastError() != ERROR_IO_PENDING) {
            fail(IoFault(PortFault::Read));
            return {};
        }
        if (!GetOverlappedResult(m_handle, &read, &count, TRUE)) {
            fail(IoFault(PortFault::Read));
            return {};
        }
        arrived.resize(qsizetype(count));
        return arrived;
    }

    PortQueue queue() override
    {
        pump();
        COMSTAT status{};
        if (!comStatus(status))
            return {};
        // A driver that reports no hold (wine's) leaves it to a queue that does not move.
        const bool held = status.fXoffHold || status.fCtsHold;
        return {m_waiting.size() + status.cbOutQue, held ? std::optional(true) : std::nullopt};
    }

    void discardOutput() override
    {
        if (!isOpen())
            return;
        PurgeComm(m_handle, PURGE_TXABORT | PURGE_TXCLEAR);
        finishWrite(true);
        m_waiting.clear();
    }

    void close() override
    {
        m_poll.stop();
        if (isOpen()) {
            CancelIo(m_handle);
            finishWrite(true);
            CloseHandle(m_handle);
            m_handle = INVALID_HANDLE_VALUE;
        }
        m_waiting.clear();
        for (HANDLE* event : {&m_writeEvent, &m_readEvent})
            if (*event) {
                CloseHandle(*event);
                *event = nullptr;
            }
    }

    bool isOpen() const override { return m_handle != INVALID_HANDLE_VALUE; }

private:
    // ClearCommError also tells the queues; it fails once the port is gone.
    bool comStatus(COMSTAT& status)
    {
        if (!isOpen())
            return false;
        DWORD errors = 0;
        if (ClearCommError(m_handle, &errors, &status))
            return true;
        fail(PortFault::Vanished);
        return false;
    }

    // Whether the write in flight, if any, is over; with wait, waits for it (after a purge or
    // a cancel, which end it at once).
    bool finishWrite(bool wait)
    {
        if (m_writing.empty())
            return true;
        DWORD count = 0;
        if (!GetOverlappedResult(m_handle, &m_write, &count, wait)) {
            if (GetLastError() == ERROR_IO_INCOMPLETE)
                return false;
            m_writing.clear();
            if (!wait)
                fail(IoFault(PortFault::Write));
            return true;
        }
        m_writing.erase(0, std::min<std::size_t>(count, m_writing.size()));
        // A write that stopped short goes on before what was written after it.
        m_waiting.insert(0, m_writing);
        m_writing.clear();
        return true;
    }

    void pump()
    {
        if (!isOpen() || !finishWrite(false) || m_waiting.empty() || !isOpen())
            return;
        m_writing.swap(m_waiting);
        m_write = {};
        m_write.hEvent = m_writeEvent;
        if (!WriteFile(m_handle, m_writing.data(), DWORD(m_writing.size()), nullptr, &m_write) &&
            GetLastError() != ERROR_IO_PENDING) {
            m_writing.clear();
            fail(IoFault(PortFault::Write));
        }
    }

    void poll()
    {
        pump();
        COMSTAT status{};
        if (comStatus(status) && status.cbInQue > 0)
            emit readyRead();
    }

    void fail(PortFault fault)
    {
        m_poll.stop();
        emit failed(fault);
    }

    HANDLE m_handle = INVALID_HANDLE_VALUE;
    HANDLE m_writeEvent = nullptr;
    HANDLE m_readEvent = nullptr;
    OVERLAPPED m_write{};
    std::string m_writing; // the bytes of the write in flight, kept until it is over
    std::string m_waiting; // written since
    QTimer m_poll;
};

} // namespace

std::unique_ptr<Port> MakePort(QObject* parent)
{
    return std::make_unique<ComPort>(parent);
}

QStringList SystemPorts()
{
    std::wstring devices(16 * 1024, L'\0');
    DWORD length = 0;
    while ((length = QueryDosDeviceW(nullptr, devices.data(), DWORD(devices.size()))) == 0 &&
           GetLastError() == ERROR_INSUFFICIENT_BUFFER && devices.size() < 1024 * 1024)
        devices.resize(devices.size() * 2);
    QStringList ports;
    std::size_t start = 0;
    for (std::size_t end;
         start < length && (end = devices.find(L'\0', start)) != std::wstring::npos;
         start = end + 1) {
        const QString name =
            QString::fromWCharArray(devices.data() + start, qsizetype(end - start));
        if (name.size() > 3 && name.startsWith(QStringLiteral("COM")) &&
            std::all_of(name.begin() + 3, name.end(), [](QChar c) { return c.isDigit(); }))
            ports.append(name);
    }
    std::sort(ports.begin(), ports.end(), [](const QString& a, const QString& b) {
        return a.mid(3).toInt() < b.mid(3).toInt();
    });
    return ports;
}

} // namespace transfer
