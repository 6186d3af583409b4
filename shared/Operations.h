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

// The messages of "NC文" and "連結" when memory runs out before a box is changed.
inline const QString kGenerateOutOfMemory = QStringLiteral(
    "メモリが足りないため、NC文を作れませんでした。\nボックスの内容は変わっていません。");
inline const QString kLinkOutOfMemory = QStringLiteral(
    "メモリが足りないため、連結できませんでした。\nボックスの内容は変わっていません。");

// Asks for a file and loads it into text6 as LoadCoordinateFile does.
void LoadCoordinateList(FileDialog& dialog, MessageBoxes& boxes, TextBox& text6,
                        const QString& openFilter);

// Replaces the text of box with the lines of the file at path, under the hourglass. A file that
// cannot be read, or too little memory, gets a message box and box keeps its text. A line too
// long for the box to draw in time is loaded only when the operator says so.
void LoadCoordinateFile(MessageBoxes& boxes, TextBox& box, const QString& path);

// Asks for a file name and writes text followed by CR LF to it. A failure, or too little memory,
// gets a message box and leaves an existing file as it was.
void SaveProgramText(FileDialog& dialog, MessageBoxes& boxes, const QString& text);

} // namespace shared
