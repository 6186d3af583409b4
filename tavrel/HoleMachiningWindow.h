// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// Tavrel's one window, 穴加工. The position box Text6 on the left; in the middle the generate
// button "NC文", the settings both tools share, a row for tool 1, the switch "工具2　ON" and a row
// for tool 2; on the right the output box Text1, the link button "連結" and the accumulation box
// Text29 ("簡易BOX") with its clear and save buttons. The one-line box Text12, beyond the right
// edge, holds the lead text of each tool block; Text11 beside it feeds nothing.
//
// The controls, their places, colours, fonts and lists and the order of focus are the design
// table in HoleMachiningWindow.cpp; this class handles the events of the design and no others.
// The menu "ファイル" fills Text6 from a DXF drawing (dxfimport/DxfImportWindow.h) and sends
// programs to a machine or receives them from it (transfer/MachineMenu.h).
// The menu "表示" opens the check window of holecheck/HoleCheckWindow.h over Text1 or Text29.
// The controls hold all state: each handler reads what it needs when it runs.

#include "shared/Form.h"

#include "nc/Programs.h"

#include <memory>

namespace shared {
class TextBox;
}

namespace tavrel {

class HoleMachiningWindow : public shared::Form {
    Q_OBJECT

public:
    explicit HoleMachiningWindow(std::unique_ptr<shared::FileDialog> fileDialog = nullptr,
                                 std::unique_ptr<shared::MessageBoxes> messageBoxes = nullptr);

private:
    void connectEvents();
    void createViewMenu();
    void createFileMenu();
    void formLoad();
    nc::HoleJob readHoleJob() const;
    void command6Click();
    void linkProgram();

    shared::TextBox& m_text6;
    shared::TextBox& m_text1;
    shared::TextBox& m_text29;
};

} // namespace tavrel
