// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// The import window "DXF図面から穴位置を読み込む" of both programs: the circles and points of a DXF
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
// - "別の図面..." ends the window with kOtherDrawing, for the importer to ask for another file;
//   the diameters imported from the drawing before are marked "取込済".
//
// dxfimport::DxfImporter (DxfImporter.h) reads the file, shows the window and keeps its choices.

#include "dxf/Positions.h"
#include "dxfimport/ChoosingThread.h"
#include "shared/Modal.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QListWidget;
class QWidget;
class QPushButton;

namespace dxfimport {

class DxfImportView;

// The largest file that is read. See kMaxDxfBytes in DxfImportWindow.cpp for why.
extern const qint64 kMaxDxfBytes;

// A layer's name for the operator: the drawing's bytes decoded, then its \U+XXXX escapes.
QString LayerName(const dxf::Layer& layer, dxf::NameEncoding encoding);

class DxfImportWindow : public QDialog {
    Q_OBJECT

public:
    // What the operator chose, to open the same drawing again as it was left.
    struct Choices {
        int unit = 0; // the row of the unit list
        dxf::Choice choice;
        dxf::Request request;
    };
    // Diameter groups by their diameter, (points, micrometres), which a change of unit keeps.
    using Diameters = std::set<std::pair<bool, std::int64_t>>;
    // The result of exec() after "別の図面...".
    static constexpr int kOtherDrawing = 2;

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

    Choices choices() const;
    // Choices of this same drawing made before; the list follows them.
    void restore(const Choices& choices);
    // The diameters chosen now, and those to mark "取込済" in the list.
    Diameters chosenDiameters() const;
    void markImported(const Diameters& imported);
    // Whether "別の図面..." shows.
    void offerOtherDrawing(bool offer);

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
    void captionDiameters();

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
    QPushButton* m_other = nullptr;
    Diameters m_imported;
    bool m_filling = false; // the lists are being filled, not changed by the operator
    // The candidates' extent in drawing units, so that a wrong unit shows in a size that cannot be.
    double m_width = 0, m_height = 0;
    ChooseFunction m_choose;
    std::unique_ptr<ChoosingThread> m_chooser; // last: it ends before what its work reads
};

} // namespace dxfimport
