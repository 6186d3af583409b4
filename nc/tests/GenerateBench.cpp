// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

// Time and peak memory of generating both programs over a large position list.
// Usage: nc_generate_bench [positions]   (default 1,000,000)

#include "PeakMemory.h"

#include "nc/Programs.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Line i of the list is X(i mod 1000).Y-(i / 1000 mod 1000)., so i = 1234 gives "X234.Y-1.";
// positions repeat from the millionth line on. A count of zero or less gives an empty list.
std::string PositionList(long count)
{
    std::string list;
    // Appended piece by piece: GCC 12 warns falsely on "X" + std::to_string(...) (bug 105329).
    for (long i = 0; i < count; ++i) {
        list += 'X';
        list += std::to_string(i % 1000);
        list += ".Y-";
        list += std::to_string(i / 1000 % 1000);
        list += ".\r\n";
    }
    return list;
}

// The generated text is a temporary that dies at the end of the statement taking its size, before
// the second clock reading. The time therefore covers building and freeing the program, and the
// text no longer exists when the caller prints its memory figure.
template <typename Generate> double Milliseconds(Generate&& generate, std::size_t& size)
{
    const auto start = std::chrono::steady_clock::now();
    size = generate().size();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    // atol gives 0 for an argument that does not start with a number, and the run then measures
    // programs without positions.
    const long count = argc > 1 ? std::atol(argv[1]) : 1'000'000;
    nc::HoleJob job;
    job.Positions = PositionList(count);
    job.ReturnCode = "G99";
    job.LengthCompCode = "G43";
    job.SafeZ = "50.0";
    job.RLevel = "2.0";
    job.Tool1 = {"1", "G83", "1000", "3", "-15", "100"};
    job.Tool2On = true;
    job.Tool2 = {"2", "G84", "500", "", "-12", "625"};
    job.Tool2SpindleCode = "M29";

    const double listMb = static_cast<double>(job.Positions.size()) / (1024.0 * 1024.0);
    // Read after the list is built, so that the list's own memory is already in the starting
    // figure.
    const double rssBefore = PeakRssMegabytes();
    std::printf("positions: %ld lines, %.1f MB; peak RSS before generating: %.1f MB\n", count,
                listMb, rssBefore);

    std::size_t size = 0;
    // value() throws on a refusal, which cannot happen here: the first depth, "-15", is a number.
    const double holeMs = Milliseconds([&] { return nc::BuildHoleProgram(job).value(); }, size);
    std::printf("BuildHoleProgram (two tools): %.1f ms, %.1f MB of text, peak RSS %.1f MB\n",
                holeMs, static_cast<double>(size) / (1024.0 * 1024.0), PeakRssMegabytes());

    const double centerMs =
        Milliseconds([&] { return nc::BuildCenterDrillProgram("3", job.Positions); }, size);
    std::printf("BuildCenterDrillProgram: %.1f ms, %.1f MB of text, peak RSS %.1f MB\n", centerMs,
                static_cast<double>(size) / (1024.0 * 1024.0), PeakRssMegabytes());
    return 0;
}
