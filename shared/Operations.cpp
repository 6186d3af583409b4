#include "shared/Operations.h"

#include "shared/TextBox.h"
#include "shared/TextFiles.h"

#include <QGuiApplication>

namespace shared {

namespace {

// Both programs save the same kinds of program file.
const QString kSaveFilter = QStringLiteral("テキストファイル(*.txt)|*.txt|*.dnc|*.dnc|*.nc|*.nc");

// The hourglass, restored on every way out of the scope.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

void LoadCoordinateList(FileDialog& dialog, MessageBoxes& boxes, TextBox& positionBox,
                        const QString& openFilter)
{
    dialog.setFilter(openFilter);
    const QString path = dialog.showOpen();
    if (path.isEmpty())
        return;
    std::expected<QString, FileError> text;
    {
        const WaitCursor wait;
        text = ReadCoordinateFile(path);
        if (text)
            positionBox.setText(*text);
    }
    if (!text)
        boxes.show(text.error().message, kMessageStop);
}

void SaveProgramText(FileDialog& dialog, MessageBoxes& boxes, const QString& text)
{
    dialog.setFilter(kSaveFilter);
    dialog.setDefaultExt(QStringLiteral("txt"));
    const QString path = dialog.showSave();
    if (path.isEmpty())
        return;
    if (const std::expected<void, FileError> saved = WriteProgramFile(path, text); !saved)
        boxes.show(saved.error().message, kMessageStop);
}

} // namespace shared
