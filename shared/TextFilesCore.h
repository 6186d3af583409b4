// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reading and saving whole files without a toolkit, one file per system beside this interface
// (TextFilesPosix.cpp, TextFilesWindows.cpp). Failures are values that say why; the words for
// them are the caller's.
namespace shared::files {

enum class Problem {
    NotFound,
    NoRightToRead,
    CannotOpen,
    IsFolder,
    IsPipe,
    IsDevice,
    IsSocket,
    NotRegular,
    SameNameFolder, // a save's name is that of a folder
    TooLarge,
    ReadBroken,
    EndedEarly,
    InUse, // another program holds the file open without sharing it, or has locked it
    DiskFull,
    NoFolder,
    NoRightToFolder,
    NoRightToFile,
    ReadOnlyMedium,
    DiskBroken,
    WriteFailed,
    NoRoom,
};

struct Failure {
    Problem problem;
    std::string systemText = {}; // the system's own words in UTF-8, empty where there are none
    std::string folder = {};     // UTF-8, for NoFolder and NoRightToFolder
    struct TooLargeSizes {
        std::int64_t fileBytes = 0; // the size at the start, or what was read once it grew past
        std::int64_t mostBytes = 0; // the largest file read
    } tooLarge = {};
    struct EndedEarlySizes {
        std::int64_t fileBytes = 0; // the size at the start
        std::int64_t readBytes = 0;
    } endedEarly = {};
    struct NoRoomSizes {
        std::int64_t writeBytes = 0;
        std::int64_t roomBytes = 0; // free on the disk
    } noRoom = {};
    bool oldFileKept = false; // a file was there and is unchanged
    bool midway = false;      // a write in place failed after its first byte
    // UTF-8, where the text is when it was written but could not take the file's name, and
    // whether no file is left under that name.
    std::string savedAs = {};
    bool nameLeftEmpty = false;
};

using Sink = std::function<void(std::string_view bytes)>;

// The bytes of a regular file of at most maxBytes, given to addBytes in pieces of about a
// megabyte as they are read, to the end.
std::optional<Failure> ReadWholeFile(const std::filesystem::path& path, std::int64_t maxBytes,
                                     const Sink& addBytes);

// Writes the pieces as the file's whole content. Only a regular file is written, through links;
// an existing file keeps what the system attaches to it (owner, permissions, ACL, attributes,
// hard links): it is replaced whole after its new content reached the disk where all of that can
// be kept, and written in place otherwise when the content fits on the disk. A new file gets the
// permissions that the folder gives a new file. An existing file stays whole on any failure but
// one midway through writing in place.
std::optional<Failure> WriteWholeFile(const std::filesystem::path& path,
                                      const std::vector<std::string>& pieces);

} // namespace shared::files
