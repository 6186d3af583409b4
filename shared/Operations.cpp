#include "shared/Operations.h"

#include "shared/TextBox.h"
#include "shared/TextFiles.h"

#include <QGuiApplication>

namespace shared {

namespace {

constexpr int kStopStyle = 16;

// The hourglass, restored on every way out of the scope.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

void LoadCoordinateList(FileDialog& dialog, MessageBoxes& boxes, TextBox& text6,
                        const QString& openFilter)
{
    dialog.setFilter(openFilter);
    const QString path = dialog.showOpen();
    if (!path.isEmpty())
        LoadCoordinateFile(boxes, text6, path);
}

void LoadCoordinateFile(MessageBoxes& boxes, TextBox& box, const QString& path)
{
    std::expected<QString, FileError> text;
    {
        const WaitCursor wait;
        text = ReadCoordinateFile(path);
        if (text)
            box.setText(*text);
    }
    if (!text)
        boxes.show(text.error().message, kStopStyle);
}

void SaveProgramText(FileDialog& dialog, MessageBoxes& boxes, const QString& text)
{
    dialog.setFilter(kSaveFilter);
    dialog.setDefaultExt(QStringLiteral("txt"));
    const QString path = dialog.showSave();
    if (path.isEmpty())
        return;
    if (const std::expected<void, FileError> saved = WriteProgramFile(path, text); !saved)
        boxes.show(saved.error().message, kStopStyle);
}

} // namespace shared
