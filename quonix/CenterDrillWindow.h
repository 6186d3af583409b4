// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// Quonix's one window, 穴加工. The position box Text6 on the left with "開く" and "クリア－"
// under it; the output box Text1 on the right with "保存" and "クリア－"; along the bottom the
// tool number Combo2 and the button "NC文", which writes the center-drilling program of
// nc::BuildCenterDrillProgram into Text1. The one-line boxes Text11 and Text12 lie beyond the
// right edge and feed nothing.
//
// The controls, their places, colours, fonts and list and the order of focus are the design
// table in CenterDrillWindow.cpp; this class handles the events of the design and no others.
// The menu "ファイル" fills Text6 from a DXF drawing (dxfimport/DxfImportWindow.h) and sends
// programs to a machine or receives them from it (transfer/MachineMenu.h).
// The menu "表示" opens the check window of holecheck/HoleCheckWindow.h over Text1.
// The controls hold all state: each handler reads what it needs when it runs.

#include "shared/Form.h"
#include "shared/Modal.h"

#include <memory>

namespace shared {
class TextBox;
}

class QComboBox;

namespace quonix {

class CenterDrillWindow : public shared::Form {
    Q_OBJECT

public:
    explicit CenterDrillWindow(std::unique_ptr<shared::FileDialog> fileDialog = nullptr,
                               std::unique_ptr<shared::MessageBoxes> messageBoxes = nullptr);

private:
    void connectEvents();
    void createViewMenu();
    void createFileMenu();
    void formLoad();
    void command6Click();

    shared::TextBox& m_text6;
    shared::TextBox& m_text1;
    QComboBox& m_combo2;
};

} // namespace quonix
