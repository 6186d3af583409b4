// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

// Prints the machining time of each file named on the command line, per tool in the order of
// the program, for the comparison with LinuxCNC's rs274 (machining_time_differential.py):
//   program <path>
//   tool <as written, or -> <feed s> <rapid s> <dwell s> <tool change s> <feed mm> <rapid mm>
// The settings come first, as key=value words of MachiningTimeSettings: rapidX=12000
// peckClearance=0.254 ... (firstToolChange=0 or 1).
#include "nc/MachiningTime.h"

#include "DumpFiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool SetKey(nc::MachiningTimeSettings& settings, const char* word)
{
    const char* equals = std::strchr(word, '=');
    if (!equals)
        return false;
    const std::string key(word, equals);
    const double value = std::strtod(equals + 1, nullptr);
    if (key == "rapidX")
        settings.rapidX = value;
    else if (key == "rapidY")
        settings.rapidY = value;
    else if (key == "rapidZ")
        settings.rapidZ = value;
    else if (key == "peckClearance")
        settings.peckClearance = value;
    else if (key == "peckRetract")
        settings.peckRetract = value;
    else if (key == "toolChangeSeconds")
        settings.toolChangeSeconds = value;
    else if (key == "firstToolChange")
        settings.firstToolChange = value != 0;
    else if (key == "accelerationG")
        settings.accelerationG = value;
    else
        return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    nc::MachiningTimeSettings settings;
    int i = 1;
    for (; i < argc && SetKey(settings, argv[i]); ++i) {
    }
    return nc::testing::DumpFiles(argc, argv, i, [&](const char* path, const std::string& text) {
        const nc::TimedReading timed = nc::ReadTimedHoles(text, settings);
        std::printf("program %s\n", path);
        for (const nc::ToolTime& tool : timed.time.tools) {
            const std::string name = tool.tool == nc::kNoTool ? "-" : timed.holes.tools[tool.tool];
            std::printf("tool %s %.9f %.9f %.9f %.9f %.9f %.9f\n", name.c_str(), tool.feedSeconds,
                        tool.rapidSeconds, tool.dwellSeconds, tool.toolChangeSeconds,
                        tool.feedMillimetres, tool.rapidMillimetres);
        }
    });
}
