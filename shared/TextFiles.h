// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

#include "shared/CoordinateText.h"

#include <QString>

#include <expected>
#include <functional>
#include <string>
#include <string_view>

// Position list files and program files in code page 932 (windows-31j) with CR LF line ends.
namespace shared {

// A file that could not be read or written; the message is in Japanese, names the file and the
// reason, and is ready for a message box.
struct FileError {
    QString message;
};

// The largest position list file that is read; a larger one is refused before reading. A list
// loads at some 1.2 s per 100 MiB with the box's memory at 2.5 times the file (nc-bench
// --load-mb): at this size the load stays well within two seconds on a slower machine too.
inline constexpr qint64 kMaxCoordinateFileBytes = qint64(128) << 20;

// The box text of a position list file, as CoordinateTextFromBytes makes it.
std::expected<QString, FileError> ReadCoordinateFile(const QString& path);

// The same, read a megabyte at a time and given to addUtf8 in pieces; only a regular file of at
// most kMaxCoordinateFileBytes is read, to its end. Gives the longest line's length in
// characters (CoordinateTextDecoder::longestLine). After a failure the pieces given are no list.
std::expected<qsizetype, FileError> ReadCoordinateFile(const QString& path,
                                                       const CoordinateTextDecoder::Sink& addUtf8);

// The bytes of a whole file, as they are: only a regular file of at most maxBytes is read, to
// its end, with the messages of ReadCoordinateFile.
std::expected<std::string, FileError> ReadFileBytes(const QString& path, qint64 maxBytes);

// The same bytes given to addBytes in pieces of about a megabyte as they are read, so that the
// file need not be held whole. After a failure the pieces given are not the whole file.
std::expected<void, FileError>
ReadFileInPieces(const QString& path, qint64 maxBytes,
                 const std::function<void(std::string_view)>& addBytes);

// Writes the box text in code page 932 followed by one CR LF. Nothing is written when a
// character has no code in the code page. Only a regular file is written, through links. An
// existing file keeps its owner, group, permissions, hard links, ACL and every other extended
// attribute the saver may read (on Windows its security descriptor and attributes): a file of one
// link all of which can be kept is replaced whole after its new text reached the disk, any other is
// written in place when its new text fits on the disk. A new file gets the permissions that the
// folder gives any new file (the umask, or the folder's default ACL). An existing file stays
// whole on any failure, except one midway through writing in place, which the message tells.
// boxName, where the text is a box's, names it in the message of a character without a code.
std::expected<void, FileError> WriteProgramFile(const QString& path, const QString& boxText,
                                                const QString& boxName = {});

// Writes the bytes as the file's whole content, as WriteProgramFile writes its text: a settings
// file that another program shares keeps what WriteProgramFile keeps of a file.
std::expected<void, FileError> WriteFileBytes(const QString& path, std::string bytes);

} // namespace shared
