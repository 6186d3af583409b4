// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

#include "shared/Form.h"
#include "shared/testing/ScriptedModal.h"

#include <QPoint>
#include <QRgb>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;

// Checks of a program's window against its design, for the window tests of both programs. Each
// test writes the design down a second time, on its own, as rows of DesignRow, so that a slip in
// the program's table and one in the test's cannot agree. The checks report through Qt Test in
// the test function that calls them.
namespace shared::testing {

struct DesignRow {
    const char* name;
    const char* className;        // "QLabel", "QLineEdit", "QComboBox", "shared::TextBox" …
    int left, top, width, height; // twips
    std::optional<QRgb> back;     // none: the kind's standard (labels: transparent)
    std::optional<QRgb> fore;
    double points;
    bool bold;
};

inline constexpr std::nullopt_t kStandardColour = std::nullopt;

// The control against its row: class, parent, place and size, font as set and as found on the
// system, back and text colour as painted; a multi-line box's scroll bars.
void CheckControl(const Form& window, const DesignRow& row);

// Title, frame without maximize button, client area size and place on the screen in pixels,
// the menu bar right above it, the grey background, the 32 × 32 icon, the menu "ファイル" with
// its one item "DXF図面から穴位置を読み込む..." (F8), the menu "表示" with its one item "穴位置の確認"
// (F7) and after it the help menu with its two items.
void CheckWindowFrame(const Form& window, const QString& title, QSize clientPixels,
                      QPoint clientPlacePixels);

// Every label draws only its wrapped text on a transparent ground, shows all of it (every line,
// nothing past its right edge or under a control to its right), takes no focus, and there are
// `count` of them.
void CheckLabels(const Form& window, qsizetype count);

// CheckLabels on a window that makeWindow makes for each family of DesignFontCandidates() that the
// system has and for the system's default UI font, each drawing the designed fonts.
void CheckLabelsWithEachFont(const std::function<std::unique_ptr<Form>()>& makeWindow,
                             qsizetype count);

// The one-line field shows text across its middle: pixels that stand out from its ground inside
// its frame, their middle within 3 pixels of the field's.
void CheckFieldShowsText(QLineEdit& field);

// What a screen reader tells of the control: its own name, then the names of the labels that
// name it (on Linux an editable combo box's own name is its text).
QStringList AccessibleNames(const Form& window, const QString& name);

// Choosing the help menu's item (mnuA or mnuAbout) shows one box with OK and no icon, titled as
// given, whose text holds textHolds.
void CheckHelpItem(const Form& window, const ScriptedMessageBoxes& boxes, const QString& item,
                   const QString& title, const QString& textHolds);

// `upper` overlaps `label` and lies above it.
void CheckCovers(const Form& window, const QString& upper, const QString& label);

} // namespace shared::testing
