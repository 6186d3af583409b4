#pragma once

#include "shared/Modal.h"

#include <QString>

// The file operations behind the "開く" and "保存" buttons of both windows.
namespace shared {

class TextBox;

// Offers the files of openFilter (each window has its own), and replaces the text of the position
// box with the lines of the chosen one, under the hourglass. A file that cannot be read gets a
// message box and the position box keeps its text.
void LoadCoordinateList(FileDialog& dialog, MessageBoxes& boxes, TextBox& positionBox,
                        const QString& openFilter);

// Asks for a file name and writes text followed by CR LF to it. A failure gets a message box and
// leaves an existing file as it was.
void SaveProgramText(FileDialog& dialog, MessageBoxes& boxes, const QString& text);

} // namespace shared
