// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// An INI file as its lines, so that a change of some keys leaves every other line as it was:
// sections and keys of other programs, comments, blank lines and their order. Sections are
// "[name]" lines, keys "key=value" lines (spaces around both trimmed), comments begin with ";"
// or "#"; a key before the first section belongs to the section "". Names are matched exactly.
// "[M1]\nbaud=9600\n" with M1's baud set to 4800 -> "[M1]\nbaud=4800\n".

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace serial {

class IniDocument {
public:
    // Text of UTF-8 with LF or CR LF line ends; a byte order mark is dropped.
    explicit IniDocument(std::string_view text = {});

    std::vector<std::string> sections() const; // in the file's order, "" left out
    bool hasSection(std::string_view section) const;
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::vector<std::pair<std::string, std::string>> keys(std::string_view section) const;

    // Replaces the key's first line or adds one at the end of the section, which is added at
    // the end of the file when there is none.
    void set(std::string_view section, std::string_view key, std::string_view value);
    void removeSection(std::string_view section);
    void renameSection(std::string_view from, std::string_view to);

    // The lines with the line end the text had (LF for a new file), the last one ended too.
    std::string text() const;

private:
    struct Line {
        std::string text;
        std::string section; // the section the line is in; of a section line, its own name
        bool header = false;
    };
    std::optional<std::pair<std::string, std::string>> keyOf(const Line& line) const;

    std::vector<Line> m_lines;
    std::string m_lineEnd = "\n";
};

} // namespace serial
