// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// The window "穴パターン" of both programs: a bolt circle (円周), a grid (格子) or a row (直線)
// written into the position box as lines, instead of positions worked out on a calculator.
//
// - Each kind is a tab of fields. Every field is checked as it is typed: a field that is not a
//   number, or not one the kind can take, is marked and its reason shown beside it, and OK stays
//   off until every field of the chosen kind is valid. Typed full-width characters are narrowed.
// - The preview draws the holes as the check window draws a program (holecheck::HoleCheckView):
//   the pattern in colour with its order as a path and a ring round the first hole, the holes
//   already in the box in grey beneath it, so that an overlap shows. Hovering a hole tells its
//   line as it will be written; clicking a hole of a grid leaves it out, or takes it back.
// - OK writes the lines at the caret, or over the selection, as one step that 元に戻す takes
//   back whole; Cancel changes nothing. What OK wrote is remembered for the next time, each
//   kind's fields apart, in patterns.ini of the settings folder.
//
// AddHolePatternItem puts its item into a program's menu "編集".

#include "nc/HolePatterns.h"

#include <QDialog>
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QAction;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace shared {
class TextBox;
}

namespace pattern {

class PatternView;
struct FieldDesign;
enum class Rule;

// The file that remembers the fields.
QString PatternSettingsPath();

enum class Kind { Circle, Grid, Row }; // the tabs, in order

class HolePatternWindow : public QDialog {
    Q_OBJECT

public:
    // boxText: the position box's text, whose holes the preview shows in grey.
    explicit HolePatternWindow(std::string_view boxText, QWidget* parent = nullptr);
    ~HolePatternWindow() override;

    Kind kind() const;
    // The chosen kind's holes, in order; empty while a field is not valid.
    const std::vector<nc::PatternHole>& holes() const { return m_holes; }
    // The lines as OK writes them, each followed by CR LF.
    std::string patternText() const;
    // Keeps the fields for the next window.
    void remember() const;

private:
    struct Field {
        QLineEdit* edit;
        QLabel* reasonLabel;
        Rule rule;
        Kind kind;
        double value = 0;
        QString reason = {}; // why the text is not valid; empty when it is
    };
    void createControls();
    QWidget* createCirclePage();
    QWidget* createGridPage();
    QWidget* createRowPage();
    QLineEdit& addField(QGridLayout& grid, int row, const FieldDesign& design, Kind kind);
    void connectEvents();
    const Field& field(const char* name) const;
    QLineEdit& edit(const char* name) const;
    double value(const char* name) const;
    std::vector<std::pair<QComboBox*, Kind>> choices() const;
    std::vector<std::pair<QRadioButton*, Kind>> options() const;
    void recall();
    nc::BoltCircle circle() const;
    nc::Grid grid() const;
    nc::Row row() const;
    void checkTogether();
    void refresh();
    void holeClicked(std::uint32_t line);

    std::vector<Field> m_fields; // every tab's, in the order made
    QTabWidget* m_tabs = nullptr;
    QComboBox* m_circleSize = nullptr;
    QRadioButton* m_circleByPitch = nullptr;
    QComboBox* m_circleTurn = nullptr;
    QComboBox* m_gridOrder = nullptr;
    QLabel* m_gridLeftOut = nullptr;
    QRadioButton* m_rowByEndPoint = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_ok = nullptr;
    PatternView* m_view = nullptr;
    std::vector<std::size_t> m_leftOut; // the grid's, by index
    std::vector<nc::PatternHole> m_holes;
};

// Shows the window over parent, modal, for box; OK writes its lines into box.
void AddHolePattern(shared::TextBox& box, QWidget* parent);

// The text that OK writes at the caret for lines: a line break first when the caret, or the
// selection's start, is not at the start of a line, so that the pattern starts a line of its own.
QString TextAtCaret(const shared::TextBox& box, const std::string& lines);

// The item "穴パターンを追加..." (mnuHolePattern, Ctrl+P) of the window's menu "編集".
QAction& AddHolePatternItem(QMenu& editMenu, QWidget& window, shared::TextBox& box);

} // namespace pattern
