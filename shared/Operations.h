#pragma once

#include "shared/Modal.h"

#include <QString>

// The file operations behind the "開く" and "保存" buttons of both windows.
namespace shared {

class TextBox;

inline const QString kSaveFilter =
    QStringLiteral("テキストファイル(*.txt)|*.txt|*.dnc|*.dnc|*.nc|*.nc");
inline const QString kTavrelOpenFilter =
    QStringLiteral("すべてのファイル(*.*)|*.*|*.txt|*.txt|*.dnc|*.dnc|*.nc|*.nc|*.csv|*.csv");
inline const QString kQuonixOpenFilter =
    QStringLiteral("すべてのファイル(*.*)|*.*|*.dnc|*.dnc|*.txt|*.txt|*.csv|*.csv");

// Asks for a file and replaces the text of text6 with its lines, under the hourglass. A file that
// cannot be read gets a message box and text6 keeps its text.
void LoadCoordinateList(FileDialog& dialog, MessageBoxes& boxes, TextBox& text6,
                        const QString& openFilter);

// Replaces the text of box with the lines of the file at path, as "開く" does once a file is
// chosen: under the hourglass, and a file that cannot be read gets a message box and box keeps
// its text.
void LoadCoordinateFile(MessageBoxes& boxes, TextBox& box, const QString& path);

// Asks for a file name and writes text followed by CR LF to it. A failure gets a message box and
// leaves an existing file as it was.
void SaveProgramText(FileDialog& dialog, MessageBoxes& boxes, const QString& text);

} // namespace shared
