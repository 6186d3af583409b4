// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "SendBench.h"

#include "serial/Pacer.h"
#include "serial/SendStream.h"
#include "transfer/Session.h"
#include "transfer/tests/PtyPair.h"

#include <QEventLoop>

#include <cstdio>
#include <ctime>
#include <string>
#include <sys/resource.h>

namespace {

long PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The CPU time of the sender's thread, the event loop's; the control's thread is not counted.
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace

void MeasureSend(int lines)
{
    std::string program = "O1234\r\n";
    // Appended piece by piece: GCC 12 warns falsely on "N" + std::to_string(...) (bug 105329).
    for (int i = 1; i <= lines; ++i) {
        program += 'N';
        program += std::to_string(i);
        program += 'X';
        program += std::to_string(i % 500);
        program += ".Y-";
        program += std::to_string(i % 300);
        program += ".\r\n";
    }
    serial::Profile profile;
    profile.baud = 115200;
    profile.dataBits = 8;
    profile.parity = serial::Parity::None;
    profile.stopBits = 1;
    const double rate =
        serial::CharactersPerSecond(profile.baud, profile.dataBits, false, profile.stopBits);
    const std::string stream = *serial::SendStream(program, {});
    program.clear();
    program.shrink_to_fit();

    transfer::testing::PtyPair line;
    if (!line.ready()) {
        std::fprintf(stderr, "op=send: no pseudo-terminal pair (is socat installed?)\n");
        return;
    }
    transfer::testing::SimulatedControl control(
        line.controlEnd(),
        {.buffer = stream.size(), .stopAt = stream.size() + 1, .drainPerSecond = rate});
    control.run();
    profile.port = line.programEnd().toStdString();
    const long baseRss = PeakRssMb();
    transfer::SendSession session(line.programEnd(), profile, stream);
    QEventLoop loop;
    QObject::connect(&session, &transfer::Session::ended, &loop, &QEventLoop::quit);
    const double cpuBefore = ThreadCpuMs();
    session.start();
    if (!session.finished())
        loop.exec();
    const double cpuMs = ThreadCpuMs() - cpuBefore;
    const double ms = session.elapsedSeconds() * 1e3;
    const double lineMs = double(stream.size()) / rate * 1e3;
    control.stop();
    std::printf("op=send lines=%d baud=%d bytes=%zu ms=%.0f line_ms=%.0f over_pct=%.2f "
                "cpu_ms=%.0f cpu_pct=%.2f arrived=%s rss_mb=%ld base_rss_mb=%ld\n",
                lines, profile.baud, stream.size(), ms, lineMs, (ms / lineMs - 1) * 100, cpuMs,
                cpuMs / ms * 100, control.received() == stream ? "whole" : "DAMAGED",
                PeakRssMb() - baseRss, baseRss);
}
