// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace nc::testing {

// Hands print(path, text) each file named on the command line from argv[first] on, read whole
// as bytes, so that the line ends are the ones the other reader sees; a file that cannot be read
// ends the run with status 2.
template <typename Print> int DumpFiles(int argc, char** argv, int first, Print print)
{
    for (int i = first; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
            return 2;
        }
        const std::string text{std::istreambuf_iterator<char>(file),
                               std::istreambuf_iterator<char>()};
        print(argv[i], text);
    }
    return 0;
}

} // namespace nc::testing
