// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/Operations.h"

#include "shared/TextBox.h"
#include "shared/TextFiles.h"
#include "shared/WaitCursor.h"

#include <QDir>
#include <QFileInfo>

#include <new>
#include <optional>

namespace shared {

namespace {

// Both programs save the same kinds of program file.
const QString kSaveFilter = QStringLiteral("テキストファイル(*.txt)|*.txt|*.dnc|*.dnc|*.nc|*.nc");

// Scintilla lays out a whole line before it draws any of it, 0.6 to 1.5 ms for a thousand
// characters (nc-bench --line-kb): a line of a million characters may hold the window for
// 1.5 s. Half of that leaves room for a slower machine and wider characters.
constexpr qsizetype kLongestLineDrawnInTime = 500'000;

QString LongLineQuestion(const QString& path, qsizetype longestLine)
{
    return QStringLiteral(
               "ファイル「%1」には1行が%2文字の行があります。\n"
               "読み込むと、表示のためにウィンドウがしばらく応答しなくなることがあります。\n"
               "読み込みますか？")
        .arg(QDir::toNativeSeparators(path), QString::number(longestLine));
}

// unchanged: what stays as it was, "X,Y座標入力BOXの内容" or "ファイル"; again: the act to repeat.
QString OutOfMemory(const QString& path, const QString& failed, const QString& unchanged,
                    const QString& again)
{
    return QStringLiteral("メモリが不足しているため、ファイル「%1」%2。%3は変わっていません。\n"
                          "ほかのプログラムを閉じてから、もう一度%4ください。")
        .arg(QDir::toNativeSeparators(path), failed, unchanged, again);
}

} // namespace

void LoadCoordinateList(FileDialog& dialog, MessageBoxes& boxes, TextBox& positionBox,
                        const QString& openFilter)
{
    dialog.setFilter(openFilter);
    const QString path = dialog.showOpen();
    if (path.isEmpty())
        return;
    LoadCoordinateFile(boxes, positionBox, path);
}

void LoadCoordinateFile(MessageBoxes& boxes, TextBox& box, const QString& path)
{
    QString failure;
    try {
        std::optional<WaitCursor> wait(std::in_place);
        // The size only reserves room; what is read is checked on the file opened, and a file
        // over the limit is refused before anything is reserved for it.
        const qint64 size = QFileInfo(path).size();
        OffscreenText text(
            static_cast<std::size_t>(size > 0 && size <= kMaxCoordinateFileBytes ? size : 0));
        const std::expected<qsizetype, FileError> longestLine =
            ReadCoordinateFile(path, [&text](std::string_view utf8) { text.append(utf8); });
        if (!longestLine) {
            failure = longestLine.error().message;
        } else if (*longestLine <= kLongestLineDrawnInTime) {
            box.takeText(text);
        } else {
            wait.reset();
            if (boxes.ask(LongLineQuestion(path, *longestLine))) {
                wait.emplace();
                box.takeText(text);
            }
        }
    } catch (const std::bad_alloc&) {
        failure = OutOfMemory(path, QStringLiteral("を読み込めませんでした"),
                              box.accessibleName() + QStringLiteral("の内容"),
                              QStringLiteral("読み込んで"));
    }
    if (!failure.isEmpty())
        boxes.show(failure, kMessageStop);
}

bool SaveProgramText(FileDialog& dialog, MessageBoxes& boxes, const QString& text,
                     const QString& suggestedName, const QString& boxName)
{
    dialog.setFilter(kSaveFilter);
    dialog.setDefaultExt(QStringLiteral("txt"));
    if (!suggestedName.isEmpty())
        dialog.suggestName(suggestedName);
    const QString path = dialog.showSave();
    if (path.isEmpty())
        return false;
    QString failure;
    try {
        if (const std::expected<void, FileError> saved = WriteProgramFile(path, text, boxName);
            !saved)
            failure = saved.error().message;
    } catch (const std::bad_alloc&) {
        failure = OutOfMemory(path, QStringLiteral("に保存できませんでした"),
                              QStringLiteral("ファイル"), QStringLiteral("保存して"));
    }
    if (failure.isEmpty())
        return true;
    boxes.show(failure, kMessageStop);
    return false;
}

} // namespace shared
