// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// The DXF import of one program window, "DXF図面から穴位置を読み込む..." (F8), and what it keeps
// while the program runs:
// - a file dialog of its own, "DXF図面を開く", with its own folder and name, so that the window's
//   "開く" and "保存" never propose a drawing: a save replaces a file without a question;
// - the last drawing with the choices made in it: F8 opens it again without the dialog while the
//   file is unchanged on disk, so that an operator imports one diameter for each tool in turn;
//   "別の図面..." in the import window, or a drawing changed or gone, asks for a file;
// - the diameters of that drawing already imported, marked "取込済" in the import window.
// OK replaces the text of the position box as one edit, which 元に戻す takes back.

#include "dxfimport/DxfImportWindow.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace shared {
class FileDialog;
class MessageBoxes;
class TextBox;
} // namespace shared

namespace dxfimport {

class DxfImporter : public QObject {
    Q_OBJECT

public:
    // What is given must outlive the importer; window, if any, is its parent and that of the
    // import window. Without a dialog, "別の図面..." is not offered.
    DxfImporter(shared::FileDialog* dialog, shared::MessageBoxes& boxes, shared::TextBox& box,
                QWidget* window);
    // The same with a dialog of the importer's own.
    DxfImporter(std::unique_ptr<shared::FileDialog> dialog, shared::MessageBoxes& boxes,
                shared::TextBox& box, QWidget* window);
    ~DxfImporter() override;

    // F8: the last drawing with its choices while it is unchanged on disk, otherwise as
    // importOther.
    void importAgain();
    // Asks for a drawing, then as importFile.
    void importOther();
    // Reads the DXF file at path and, unless it cannot be read, shows the import window, modal,
    // with the choices of the last import of that same file; a failure is a message box, and the
    // box keeps its text.
    void importFile(const QString& path);

private:
    struct Last {
        QString path;
        qint64 size = 0;
        QDateTime modified;
        DxfImportWindow::Choices choices;
        DxfImportWindow::Diameters imported;
    };
    bool unchanged(const Last& last) const;

    std::unique_ptr<shared::FileDialog> m_ownDialog;
    shared::FileDialog* m_dialog;
    shared::MessageBoxes& m_boxes;
    shared::TextBox& m_box;
    QWidget* m_window;
    std::optional<Last> m_last;
};

// One import of the file at path over parent, as an importer without a dialog imports it.
void ImportDxfFile(shared::MessageBoxes& boxes, shared::TextBox& box, const QString& path,
                   QWidget* parent);

// Asks for a DXF file through dialog, then as ImportDxfFile.
void ImportDxf(shared::FileDialog& dialog, shared::MessageBoxes& boxes, shared::TextBox& box,
               QWidget* parent);

// The item "DXF図面から穴位置を読み込む..." (mnuDxfImport, F8) of the window's menu "ファイル",
// which imports into box through an importer of the window's own; dialog, for tests, stands in
// for the import's own file dialog, "DXF図面を開く".
QAction& AddDxfImportItem(QMenu& fileMenu, QWidget& window, shared::MessageBoxes& boxes,
                          shared::TextBox& box,
                          std::unique_ptr<shared::FileDialog> dialog = nullptr);

} // namespace dxfimport
