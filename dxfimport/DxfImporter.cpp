// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "dxfimport/DxfImporter.h"

#include "shared/Modal.h"
#include "shared/QtModal.h"
#include "shared/TextBox.h"
#include "shared/TextFiles.h"
#include "shared/WaitCursor.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

#include <exception>
#include <expected>
#include <new>
#include <string>
#include <string_view>

namespace dxfimport {

namespace {

const QString kDxfFilter = QStringLiteral("DXF図面 (*.dxf)|*.dxf|すべてのファイル (*.*)|*.*");
const QString kResave = QStringLiteral("CADで保存し直してから読み込んでください。");

QString Reason(const dxf::Error& error, bool blank)
{
    switch (error.kind) {
    case dxf::ErrorKind::Dwg:
        return QStringLiteral("DWG形式のファイルです。CADでDXF形式で保存し直してから読み込んで"
                              "ください。");
    case dxf::ErrorKind::NotDxf:
        return blank
                   ? QStringLiteral("ファイルが空です。")
                   : QStringLiteral("DXF形式ではありません。穴位置のリストなら「開く」で読み込んで"
                                    "ください。");
    case dxf::ErrorKind::CutShort:
        return (error.line > 0
                    ? QStringLiteral("ファイルが%1行目で途切れています。").arg(error.line)
                    : QStringLiteral("ファイルが途中で途切れています。")) +
               kResave;
    case dxf::ErrorKind::BadValue:
        return (error.line > 0 ? QStringLiteral("%1行目：数値が入るところに数値以外があります。")
                                     .arg(error.line)
                               : QStringLiteral("数値が入るところに数値以外があります。")) +
               kResave;
    case dxf::ErrorKind::NoCircle:
        return QStringLiteral("モデル空間に円も点もありません。ペーパー空間だけに描かれていないか"
                              "確認してください。");
    }
    return QStringLiteral("図面の内容を解釈できませんでした。") + kResave;
}

bool Blank(std::string_view bytes)
{
    return bytes.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

} // namespace

DxfImporter::DxfImporter(shared::FileDialog* dialog, shared::MessageBoxes& boxes,
                         shared::TextBox& box, QWidget* window)
    : QObject(window), m_dialog(dialog), m_boxes(boxes), m_box(box), m_window(window)
{
}

DxfImporter::DxfImporter(std::unique_ptr<shared::FileDialog> dialog, shared::MessageBoxes& boxes,
                         shared::TextBox& box, QWidget* window)
    : DxfImporter(dialog.get(), boxes, box, window)
{
    m_ownDialog = std::move(dialog);
}

DxfImporter::~DxfImporter() = default;

bool DxfImporter::unchanged(const Last& last) const
{
    const QFileInfo file(last.path);
    return file.exists() && file.size() == last.size && file.lastModified() == last.modified;
}

void DxfImporter::importAgain()
{
    if (m_last && unchanged(*m_last))
        importFile(m_last->path);
    else
        importOther();
}

void DxfImporter::importOther()
{
    if (!m_dialog)
        return;
    m_dialog->setFilter(kDxfFilter);
    const QString path = m_dialog->showOpen();
    if (!path.isEmpty())
        importFile(path);
}

void DxfImporter::importFile(const QString& path)
{
    // One opening for every failure, as the file layer words its own.
    const auto fail = [&](const QString& reason) {
        m_boxes.show(QStringLiteral("ファイル「%1」を読み込めませんでした。\n理由：%2")
                         .arg(QDir::toNativeSeparators(path), reason),
                     shared::kMessageStop);
    };
    const QFileInfo file(path);
    const bool again = m_last && m_last->path == file.absoluteFilePath() && unchanged(*m_last);
    Last last{file.absoluteFilePath(), file.size(), file.lastModified(), {}, {}};
    if (again)
        last.imported = m_last->imported;
    std::optional<DxfImportWindow> window;
    try {
        shared::WaitCursor wait;
        // Read as the file is, a piece at a time, so that the memory never holds the file's bytes
        // beside its candidates.
        dxf::Drawing drawing;
        {
            dxf::PieceReader reader;
            bool blank = true;
            const auto read =
                shared::ReadFileInPieces(path, kMaxDxfBytes, [&](std::string_view piece) {
                    blank = blank && Blank(piece);
                    reader.Add(piece);
                });
            if (!read) {
                m_boxes.show(read.error().message, shared::kMessageStop);
                return;
            }
            dxf::Error error{};
            if (!reader.Finish(drawing, error)) {
                fail(Reason(error, blank));
                return;
            }
        }
        window.emplace(std::move(drawing), path, m_boxes, m_window);
        window->offerOtherDrawing(m_dialog != nullptr);
        if (again)
            window->restore(m_last->choices);
        window->markImported(last.imported);
    } catch (const std::bad_alloc&) {
        fail(QStringLiteral(
            "メモリが不足しています。ほかのプログラムを閉じてから、もう一度読み込んで"
            "ください。"));
        return;
    } catch (const std::exception&) {
        fail(QStringLiteral("図面の内容を解釈できませんでした。") + kResave);
        return;
    }
    const int result = window->exec();
    last.choices = window->choices();
    if (result == QDialog::Accepted) {
        try {
            m_box.replaceAllAsOneEdit(QString::fromStdString(window->positionText()));
            last.imported.merge(window->chosenDiameters());
        } catch (const std::bad_alloc&) {
            m_boxes.show(
                QStringLiteral("メモリが不足しているため、ファイル「%1」から穴位置を読み込め"
                               "ませんでした。%2の内容は変わっていません。")
                    .arg(QDir::toNativeSeparators(path), m_box.accessibleName()),
                shared::kMessageStop);
        }
    }
    m_last = std::move(last);
    window.reset();
    if (result == DxfImportWindow::kOtherDrawing)
        importOther();
}

void ImportDxfFile(shared::MessageBoxes& boxes, shared::TextBox& box, const QString& path,
                   QWidget* parent)
{
    DxfImporter(nullptr, boxes, box, parent).importFile(path);
}

void ImportDxf(shared::FileDialog& dialog, shared::MessageBoxes& boxes, shared::TextBox& box,
               QWidget* parent)
{
    DxfImporter(&dialog, boxes, box, parent).importOther();
}

QAction& AddDxfImportItem(QMenu& fileMenu, QWidget& window, shared::MessageBoxes& boxes,
                          shared::TextBox& box, std::unique_ptr<shared::FileDialog> dialog)
{
    if (!dialog) {
        auto own = std::make_unique<shared::QtFileDialog>(&window);
        own->dialog()->setWindowTitle(QStringLiteral("DXF図面を開く"));
        dialog = std::move(own);
    }
    auto* importer = new DxfImporter(std::move(dialog), boxes, box, &window);
    QAction* item = fileMenu.addAction(QStringLiteral("DXF図面から穴位置を読み込む..."));
    item->setObjectName(QStringLiteral("mnuDxfImport"));
    item->setShortcut(QKeySequence(Qt::Key_F8));
    QObject::connect(item, &QAction::triggered, importer, &DxfImporter::importAgain);
    return *item;
}

} // namespace dxfimport
