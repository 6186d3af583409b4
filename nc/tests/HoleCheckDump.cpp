// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

// Prints what ReadHoles reads from each file named on the command line, one record a line, for
// the comparison with another reader of programs (hole_check_differential.py):
//   program <path> rule <0: T words, 1: M06>
//   hole <line> <x> <y> <tool as written, or -> <depth, or nan> <times drilled>
//   warning <line> <kind as a number>
#include "nc/HoleCheck.h"

#include "DumpFiles.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    return nc::testing::DumpFiles(argc, argv, 1, [](const char* path, const std::string& text) {
        const nc::HoleReading reading = nc::ReadHoles(text);
        std::printf("program %s rule %d\n", path, static_cast<int>(reading.toolRule));
        for (std::size_t h = 0; h < reading.holes.size(); ++h) {
            const nc::Hole& hole = reading.holes[h];
            const std::string tool = hole.tool == nc::kNoTool ? "-" : reading.tools[hole.tool];
            std::printf("hole %u %.6f %.6f %s %.6f %u\n", hole.line, hole.x, hole.y, tool.c_str(),
                        hole.depth, nc::RepeatCount(reading, h));
        }
        for (const nc::HoleWarning& warning : reading.warnings)
            std::printf("warning %u %d\n", warning.line, static_cast<int>(warning.kind));
    });
}
