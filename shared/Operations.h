// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

#include "shared/Modal.h"

#include <QString>

// The file operations behind the "開く" and "保存" buttons of both windows.
namespace shared {

class TextBox;

// The message of "保存" when memory runs out before the file is changed.
inline const QString kSaveOutOfMemory =
    QStringLiteral("メモリが不足しているため、保存できませんでした。ファイルは変わっていません。\n"
                   "ほかのプログラムを閉じてから、もう一度保存してください。");

// Offers the files of openFilter (each window has its own) and loads the chosen one into the
// position box as LoadCoordinateFile does.
void LoadCoordinateList(FileDialog& dialog, MessageBoxes& boxes, TextBox& positionBox,
                        const QString& openFilter);

// Replaces the text of box with the lines of the file at path, under the hourglass. A file that
// cannot be read, or too little memory, gets a message box, which names box by its accessible
// name, the design's name for it, and box keeps its text. A line too
// long for the box to draw in time is loaded only when the operator says so.
void LoadCoordinateFile(MessageBoxes& boxes, TextBox& box, const QString& path);

// Asks for a file name, offering suggestedName when there is one, and writes text followed by
// CR LF to it. A failure, or too little memory, gets a message box, which names the box the text
// comes from by boxName, if given, and leaves an existing file as it was. True once the text is
// saved.
bool SaveProgramText(FileDialog& dialog, MessageBoxes& boxes, const QString& text,
                     const QString& suggestedName = {}, const QString& boxName = {});

} // namespace shared
