// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// The window kit: a program's one window written down as data and built from it.
//
// - FormDesign holds what a window's design gives: title, client area and start place, one
//   ControlDesign row per control (kind, caption or initial text, place, size, colours, font, list
//   and the label that names it), the order of focus and the text of the how-to box. Tests hold
//   the real widgets against a table of their own.
// - Form is the QMainWindow built from a FormDesign: the controls lie at fixed places on a plain
//   grey client area below the menu bar "ヘルプ" (with "ファイル", "編集" and "表示" before it
//   once a window asks for them), nothing moves on a resize, there is no maximize button. A program's window
//   derives from it, finds its controls by name with control<T>() and connects the events it
//   handles.
//
// Places and sizes are in twips (1/1440 inch): 15 twips are one device-independent pixel, so Qt's
// high-DPI scaling serves displays of other densities; TwipsToPixels rounds to the nearest pixel.
// Every font is "ＭＳ Ｐゴシック" where the system has it, else the family the program's start
// (shared::SetUpApplication) chose from what the system has (shared/Appearance.h).

#include "shared/Modal.h"

#include <QColor>
#include <QMainWindow>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFont;
class QMenu;
class QRect;

namespace shared {

class TextBox;

enum class ControlKind {
    Label,            // QLabel: transparent, wraps inside its box, covered by overlapping controls
    TextBox,          // QLineEdit
    MultiLineTextBox, // shared::TextBox
    ComboBox,         // editable QComboBox, list in the given order
    PushButton,       // QPushButton, face filled with its back colour
    CheckBox,         // QCheckBox, caption to the right, unchecked at start
};

// #RRGGBB, or none: the platform's standard colour for the kind (a label stays transparent).
using DesignColour = std::optional<QRgb>;
inline constexpr DesignColour kStandard = std::nullopt;

struct DesignFont {
    double points = 9;
    bool bold = false;
};
// The window's own font: ＭＳ Ｐゴシック 9 pt, regular.
inline constexpr DesignFont kFormFont{};

// Short names for the rows of the windows' design tables, so that a row fits on one line.
namespace design {
inline constexpr auto Label = ControlKind::Label;
inline constexpr auto Text = ControlKind::TextBox;
inline constexpr auto MultiLine = ControlKind::MultiLineTextBox;
inline constexpr auto Combo = ControlKind::ComboBox;
inline constexpr auto Button = ControlKind::PushButton;
inline constexpr auto Check = ControlKind::CheckBox;
// The fonts both windows set besides their own: headings, the boxes and captions.
inline constexpr DesignFont kBold12{12, true};
inline constexpr DesignFont k12{12, false};
inline constexpr DesignFont k11{11.25, false};
} // namespace design

struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// One row of a window's control table. Rows name their fields (.back = …, .fore = …), so that two
// colours cannot change places unnoticed; a field left out is the standard one, or none.
struct ControlDesign {
    QString name = {}; // object name, the control's name in the design
    ControlKind kind = ControlKind::Label;
    QString caption = {}; // caption, or the initial text of a text box or combo box field
    TwipsRect place = {};
    DesignColour back = kStandard;
    DesignColour fore = kStandard;
    DesignFont font = kFormFont;
    QStringList items = {}; // combo box list
    QString label = {};     // object name of the label that names the control, for screen readers
};

struct FormDesign {
    QString title; // also the program's name in the version window
    QSize clientTwips;
    QPoint clientPlaceTwips; // top-left corner of the client area on the screen
    QRgb back = 0xC0C0C0;
    std::vector<ControlDesign> controls; // in the order the window creates them
    QStringList tabOrder;                // object names; the first one has the focus at start
    QString howTo;                       // text of the "使用方法" box
    QString description;                 // what the program does, one line of the version window
};

int TwipsToPixels(int twips);
QRect TwipsToPixels(const TwipsRect& place);
// The designs' font (shared::DesignFontFamily()) in the given size and weight.
QFont DesignedFont(const DesignFont& font);
// Whether a label's caption in that font shows whole in a box of that size: every line, none wider
// than the box, a descender's last pixel row aside.
bool CaptionShowsWhole(const QString& caption, const QFont& font, QSize box);

class Form : public QMainWindow {
    Q_OBJECT

public:
    // The design must outlive the window (it is a program's static table). A window without a
    // given file dialog or message boxes gets the real ones, parented to it; tests pass scripted
    // stand-ins (shared/testing/ScriptedModal.h).
    explicit Form(const FormDesign& design, std::unique_ptr<FileDialog> fileDialog = nullptr,
                  std::unique_ptr<MessageBoxes> messageBoxes = nullptr);
    ~Form() override;

    // The control of that object name; a name that the design does not hold is a programming
    // error and ends the program.
    template <class Control> Control& control(const QString& name) const
    {
        auto* found = dynamic_cast<Control*>(&controlWidget(name));
        if (!found)
            failNoControl(name);
        return *found;
    }

    // Loads the file at path into the box that the "開く" button fills, as that button does once
    // a file is chosen: the file named on the command line or opened from the file manager.
    void openFile(const QString& path);

    const FormDesign& design() const { return m_design; }

protected:
    FileDialog& fileDialog() const { return *m_fileDialog; }
    MessageBoxes& messageBoxes() const { return *m_messageBoxes; }

    // The Click event of a push button of the design. With an outOfMemory message, memory running
    // out inside the handler ends it with that message; the handler changes no box before it has
    // all it needs, so the boxes keep their text.
    void onClick(const QString& button, std::function<void()> handler,
                 const QString& outOfMemory = {});
    // The buttons of the text services both windows have: "開く" loads a position list into box
    // (shared::LoadCoordinateList), "保存" saves the text of box (shared::SaveProgramText),
    // "クリア－" empties box.
    void openOnClick(const QString& button, TextBox& box, const QString& openFilter);
    void saveOnClick(const QString& button, const TextBox& box);
    void clearOnClick(const QString& button, TextBox& box);
    // The menus "ファイル(&F)" (mnuFile), "編集(&E)" (mnuEdit) and "表示(&V)" (mnuView), in that
    // order before "ヘルプ"; each made on first use.
    QMenu& fileMenu() { return menu(MenuSlot::File); }
    QMenu& editMenu() { return menu(MenuSlot::Edit); }
    QMenu& viewMenu() { return menu(MenuSlot::View); }

private:
    void createControls();
    void orderFocus();
    void createMenu();
    enum class MenuSlot { File, Edit, View };
    QMenu& menu(MenuSlot slot);
    void placeWindow();
    QWidget& controlWidget(const QString& name) const;
    [[noreturn]] void failNoControl(const QString& name) const;

    const FormDesign& m_design;
    QWidget* m_client = nullptr;
    QMenu* m_helpMenu = nullptr;
    std::array<QMenu*, 3> m_menus{}; // by MenuSlot
    std::unique_ptr<FileDialog> m_fileDialog;
    std::unique_ptr<MessageBoxes> m_messageBoxes;
    TextBox* m_openBox = nullptr; // the box of openOnClick
};

} // namespace shared
