// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

// Time and memory of reading drawings of many circles, as AutoCAD writes them (R2018, every
// circle with its handle, owner and subclass markers), ASCII and binary.
// Usage: dxf_read_bench [circles...]   (default 10000 100000)

#include "dxf/DxfReader.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// The high-water mark of the whole process. It never falls, so a row's figure also contains the
// peaks of the rows before it and the memory of the drawing's own text.
double PeakRssMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// Collects a drawing in memory as pairs of group code and value. The flag decides the framing of
// each pair: two bytes and raw values, or lines of text ended by CR LF.
struct Writer {
    bool binary;
    std::string bytes;

    void Text(int code, const std::string& text)
    {
        if (binary) {
            Code(code);
            bytes += text;
            bytes += '\0';
        } else {
            Line(code);
            bytes += text;
            bytes += "\r\n";
        }
    }
    void Real(int code, double value)
    {
        if (binary) {
            Code(code);
            // The eight bytes are taken as they lie in memory, which is the order of binary DXF on
            // a little-endian machine.
            bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
        } else {
            Line(code);
            char text[32];
            std::snprintf(text, sizeof text, "%.15g", value);
            bytes += text;
            bytes += "\r\n";
        }
    }
    void Code(int code)
    {
        // Low byte first: 330 is 0x14A and becomes 4A 01.
        bytes += static_cast<char>(code & 0xFF);
        bytes += static_cast<char>(code >> 8);
    }
    void Line(int code)
    {
        char text[8];
        // Codes are padded to three columns, so 0 becomes two blanks and a 0. Three digits, CR LF
        // and the closing null take six of the eight bytes.
        std::snprintf(text, sizeof text, "%3d\r\n", code);
        bytes += text;
    }
};

std::string Circles(long count, bool binary)
{
    // The length is given because the signature ends in a null byte, which a string made from the
    // bare literal would lose.
    Writer w{binary, binary ? std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) : std::string()};
    w.Text(0, "SECTION");
    w.Text(2, "HEADER");
    w.Text(9, "$ACADVER");
    w.Text(1, "AC1032");
    w.Text(9, "$INSUNITS");
    w.Real(40, 4); // as a real only to keep the writer small; read as a number either way
    w.Text(0, "ENDSEC");
    w.Text(0, "SECTION");
    w.Text(2, "ENTITIES");
    for (long i = 0; i < count; ++i) {
        char handle[24];
        // Handles rise from 100 in hexadecimal, so no two circles share one; circle 10 gets 10A.
        std::snprintf(handle, sizeof handle, "%lX", 0x100 + i);
        w.Text(0, "CIRCLE");
        w.Text(5, handle);
        w.Text(330, "1F");
        w.Text(100, "AcDbEntity");
        w.Text(8, i % 2 ? "HOLES" : "穴");
        w.Text(100, "AcDbCircle");
        // A grid of 1000 columns, filled row by row downwards: circle 1001 lies at x 12.625, y
        // -7.25.
        w.Real(10, static_cast<double>(i % 1000) * 12.5 + 0.125);
        w.Real(20, -static_cast<double>(i / 1000) * 7.25);
        w.Real(30, 0);
        w.Real(40, 3.3);
    }
    w.Text(0, "ENDSEC");
    w.Text(0, "EOF");
    return w.bytes;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<long> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atol(argv[i]));
    if (counts.empty())
        counts = {10'000, 100'000};
    for (const long count : counts) {
        for (const bool binary : {false, true}) {
            const std::string bytes = Circles(count, binary);
            double best = 1e9, bestCpu = 1e9;
            std::size_t read = 0, capacity = 0;
            // The best of five runs is kept, as other work on the machine can only lengthen a run.
            for (int run = 0; run < 5; ++run) {
                const auto start = std::chrono::steady_clock::now();
                const std::clock_t cpuStart = std::clock();
                // The result lives until the end of the run, after both clocks are read, so
                // freeing it is not timed.
                const auto drawing = dxf::ReadDxf(bytes);
                const std::clock_t cpuEnd = std::clock();
                const auto end = std::chrono::steady_clock::now();
                best =
                    std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
                // The processor time too: on a shared machine the wall time includes waiting.
                bestCpu = std::min(bestCpu, 1000.0 * static_cast<double>(cpuEnd - cpuStart) /
                                                CLOCKS_PER_SEC);
                read = drawing ? drawing->candidates.size() : 0;
                // Capacity rather than size, so that the vector's spare room counts in the bytes
                // per circle.
                capacity = drawing ? drawing->candidates.capacity() : 0;
            }
            std::printf("op=dxf_read format=%s n=%ld file_mb=%.1f read=%zu ms=%.1f cpu_ms=%.1f "
                        "bytes_per_circle=%.1f peak_rss_mb=%.1f\n",
                        binary ? "binary" : "ascii", count,
                        static_cast<double>(bytes.size()) / (1024.0 * 1024.0), read, best, bestCpu,
                        static_cast<double>(capacity * sizeof(dxf::Candidate)) /
                            static_cast<double>(count),
                        PeakRssMegabytes());
        }
    }
    return 0;
}
