// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// The import window "DXF図面から穴位置を読込" of both programs: the circles and points of a DXF
// drawing, from which the operator chooses the holes whose centres become the position list.
//
// - The drawing shows every candidate as the check window draws holes (holecheck::HoleCheckView):
//   a chosen one in its diameter's colour, one left out in grey; the origin is the chosen one and
//   the path of the chosen order is drawn. Clicking a hole makes it the origin.
// - The lists of diameters and of layers have a check box a row with the count; at first every
//   diameter and every visible layer is chosen, the points ("点") and the layers off or frozen
//   not.
// - Origin, order and, where the drawing does not say, its unit are chosen beside them; the
//   candidates' extent in millimetres shows whether the unit is right.
// - The count and extent of the positions follow every choice; OK replaces the text of the
//   position box with them, one line each, as "開く" does, and Cancel changes nothing.
// - The list of a choice is worked out on a thread of its own (ChoosingThread), so that the
//   window takes the next click while a short path is sought; OK waits for the newest list.
//
// AddDxfImportItem puts its item into a program's menu "ファイル".

#include "dxf/Positions.h"
#include "dxfimport/ChoosingThread.h"
#include "shared/Modal.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QListWidget;
class QWidget;
class QMenu;
class QPushButton;

namespace shared {
class TextBox;
}

namespace dxfimport {

class DxfImportView;

// The largest file that is read. See kMaxDxfBytes in DxfImportWindow.cpp for why.
extern const qint64 kMaxDxfBytes;

// A layer's name for the operator: the drawing's bytes decoded, then its \U+XXXX escapes.
QString LayerName(const dxf::Layer& layer, dxf::NameEncoding encoding);

class DxfImportWindow : public QDialog {
    Q_OBJECT

public:
    // A failure of the work of a choice is told in boxes. choose, for tests, replaces
    // dxf::ChoosePositions over the drawing's candidates.
    DxfImportWindow(dxf::Drawing drawing, const QString& path, shared::MessageBoxes& boxes,
                    QWidget* parent = nullptr, ChooseFunction choose = {});
    ~DxfImportWindow() override;

    // The position list as OK writes it, a box text.
    std::string positionText() const;
    const dxf::PositionList& positions() const { return m_list; }
    // The list of the newest choice is still being worked out.
    bool isChoosing() const;

private:
    void createControls();
    void fillLists();
    void connectEvents();
    double millimetresPerUnit() const;
    void unitsChanged();
    void chosenChanged();
    void holeClicked(std::uint32_t line);
    void refresh();
    void showChosen(Chosen chosen);

    dxf::Drawing m_drawing;
    QString m_fileName;
    shared::MessageBoxes& m_boxes;
    std::vector<QString> m_layerNames; // decoded, a name per layer of the drawing
    std::shared_ptr<const dxf::Grouping> m_grouping;
    dxf::Choice m_choice;
    dxf::Request m_request;
    dxf::PositionList m_list;
    DxfImportView* m_view = nullptr;
    QListWidget* m_diameters = nullptr;
    QListWidget* m_layers = nullptr;
    QComboBox* m_units = nullptr;
    QLabel* m_size = nullptr;
    QButtonGroup* m_origin = nullptr;
    QButtonGroup* m_order = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_ok = nullptr;
    bool m_filling = false; // the lists are being filled, not changed by the operator
    // The candidates' extent in drawing units, so that a wrong unit shows in a size that cannot be.
    double m_width = 0, m_height = 0;
    ChooseFunction m_choose;
    std::unique_ptr<ChoosingThread> m_chooser; // last: it ends before what its work reads
};

// Reads the DXF file at path and, unless it cannot be read, shows the import window over parent,
// modal; OK replaces the text of box. A failure is a message box, and box keeps its text.
void ImportDxfFile(shared::MessageBoxes& boxes, shared::TextBox& box, const QString& path,
                   QWidget* parent);

// Asks for a DXF file through the window's file dialog, then as ImportDxfFile.
void ImportDxf(shared::FileDialog& dialog, shared::MessageBoxes& boxes, shared::TextBox& box,
               QWidget* parent);

// The item "DXF図面から穴位置を読込..." (mnuDxfImport, F8) of the window's menu "ファイル",
// which imports into box.
QAction& AddDxfImportItem(QMenu& fileMenu, QWidget& window, shared::FileDialog& dialog,
                          shared::MessageBoxes& boxes, shared::TextBox& box);

} // namespace dxfimport
