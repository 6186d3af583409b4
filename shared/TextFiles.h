#pragma once

#include <QString>

#include <expected>

// Position list files and program files in code page 932 (windows-31j) with CR LF line ends.
namespace shared {

// A file that could not be read or written; the message is in Japanese, names the file and the
// reason, and is ready for a message box.
struct FileError {
    QString message;
};

// The box text of a position list file, as CoordinateTextFromBytes makes it.
std::expected<QString, FileError> ReadCoordinateFile(const QString& path);

// Replaces the file with the box text in code page 932 followed by one CR LF. Nothing is written
// when a character has no code in the code page; an existing file stays whole on any failure.
std::expected<void, FileError> WriteProgramFile(const QString& path, const QString& boxText);

} // namespace shared
