// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// Real files in a folder of each test's own, for the tests of the file layer on every system and
// those of one system alone.
#include "shared/TextFilesCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace shared::files::tests {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string ReadWith(const fs::path& path, std::optional<Failure>& failure,
                            std::int64_t maxBytes = std::int64_t(1) << 26)
{
    std::string bytes;
    failure = ReadWholeFile(path, maxBytes, [&bytes](std::string_view piece) { bytes += piece; });
    return bytes;
}

inline std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A folder of its own for each test, removed afterwards.
class TextFilesCoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::random_device random;
        m_folder = fs::temp_directory_path() / ("nc-files-" + std::to_string(random()));
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        std::error_code error;
        fs::permissions(m_folder / "prog.txt", fs::perms::owner_write, fs::perm_options::add,
                        error);
        fs::remove_all(m_folder, error);
    }

    fs::path file(std::u8string_view name = u8"prog.txt") const { return m_folder / name; }
    const fs::path& folder() const { return m_folder; }

private:
    fs::path m_folder;
};

} // namespace shared::files::tests
