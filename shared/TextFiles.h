#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <expected>

// Position list files and program files in code page 932 (windows-31j) with CR LF line ends.
namespace shared {

// A file that could not be read or written; the message is in Japanese, names the file and the
// reason, and is ready for a message box.
struct FileError {
    QString message;
};

// The box text of a position list file: the file's lines, each followed by CR LF. A line ends at
// CR or CR LF; an LF on its own is part of the line. "A\r\nB" -> "A\r\nB\r\n", "A\nB" ->
// "A\nB\r\n", "" -> "". A file that starts with the UTF-8 byte-order mark is UTF-8, every other
// file code page 932; bytes that do not decode become U+FFFD.
std::expected<QString, FileError> ReadCoordinateFile(const QString& path);

// The same rule on bytes already in memory. Stateless.
QString CoordinateTextFromBytes(QByteArrayView bytes);

// Replaces the file with the box text in code page 932 followed by one CR LF. Nothing is written
// when a character has no code in the code page; an existing file stays whole on any failure.
std::expected<void, FileError> WriteProgramFile(const QString& path, const QString& boxText);

} // namespace shared
