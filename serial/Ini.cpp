// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "serial/Ini.h"

#include <algorithm>

namespace serial {

namespace {

std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<std::string> SectionName(std::string_view line)
{
    const std::string_view trimmed = Trimmed(line);
    if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']')
        return std::nullopt;
    return std::string(Trimmed(trimmed.substr(1, trimmed.size() - 2)));
}

} // namespace

IniDocument::IniDocument(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    if (const auto lf = text.find('\n');
        lf != std::string_view::npos && lf > 0 && text[lf - 1] == '\r')
        m_lineEnd = "\r\n";
    std::string section;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        start = end + 1;
        if (const std::optional<std::string> name = SectionName(line)) {
            section = *name;
            m_lines.push_back({std::string(line), section, true});
        } else {
            m_lines.push_back({std::string(line), section, false});
        }
    }
}

std::optional<std::pair<std::string, std::string>> IniDocument::keyOf(const Line& line) const
{
    if (line.header)
        return std::nullopt;
    const std::string_view text = Trimmed(line.text);
    const auto equals = text.find('=');
    if (text.empty() || text.front() == ';' || text.front() == '#' ||
        equals == std::string_view::npos)
        return std::nullopt;
    return std::pair{std::string(Trimmed(text.substr(0, equals))),
                     std::string(Trimmed(text.substr(equals + 1)))};
}

std::vector<std::string> IniDocument::sections() const
{
    std::vector<std::string> names;
    for (const Line& line : m_lines)
        if (line.header && !line.section.empty() &&
            std::ranges::find(names, line.section) == names.end())
            names.push_back(line.section);
    return names;
}

bool IniDocument::hasSection(std::string_view section) const
{
    return std::ranges::any_of(
        m_lines, [&](const Line& line) { return line.header && line.section == section; });
}

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const
{
    for (const Line& line : m_lines)
        if (line.section == section)
            if (const auto found = keyOf(line); found && found->first == key)
                return found->second;
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> IniDocument::keys(std::string_view section) const
{
    std::vector<std::pair<std::string, std::string>> found;
    for (const Line& line : m_lines)
        if (line.section == section)
            if (auto key = keyOf(line); key && std::ranges::none_of(found, [&](const auto& k) {
                                            return k.first == key->first;
                                        }))
                found.push_back(std::move(*key));
    return found;
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value)
{
    std::string text = std::string(key) + '=' + std::string(value);
    // After the section's last key, or where it has none, after its header and the comments
    // that follow it: a comment after a blank line at a section's end heads the next section,
    // and stays with it.
    std::optional<std::size_t> lastKey;
    std::optional<std::size_t> header;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].section != section)
            continue;
        const auto found = keyOf(m_lines[i]);
        if (found && found->first == key) {
            m_lines[i].text = std::move(text);
            return;
        }
        if (found)
            lastKey = i;
        else if (m_lines[i].header ||
                 (header && *header + 1 == i && !Trimmed(m_lines[i].text).empty()))
            header = i;
    }
    std::optional<std::size_t> last = lastKey ? lastKey : header;
    if (!last) {
        if (!m_lines.empty() && !Trimmed(m_lines.back().text).empty())
            m_lines.push_back({"", m_lines.back().section, false});
        m_lines.push_back({'[' + std::string(section) + ']', std::string(section), true});
        last = m_lines.size() - 1;
    }
    m_lines.insert(m_lines.begin() + std::ptrdiff_t(*last + 1),
                   {std::move(text), std::string(section), false});
}

void IniDocument::removeSection(std::string_view section)
{
    std::erase_if(m_lines, [&](const Line& line) { return line.section == section; });
}

void IniDocument::renameSection(std::string_view from, std::string_view to)
{
    for (Line& line : m_lines) {
        if (line.section != from)
            continue;
        line.section = to;
        if (line.header)
            line.text = '[' + std::string(to) + ']';
    }
}

std::string IniDocument::text() const
{
    std::string text;
    for (const Line& line : m_lines)
        text += line.text + m_lineEnd;
    return text;
}

} // namespace serial
