// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// The items of a program's menu "ファイル" for its machines:
// - "機械へ送信..." sends what "保存" would save of box (mnuSendBox),
// - "ファイルを機械へ送信..." a file chosen in the open dialog, as it is (mnuSendFile),
// - "機械から受信..." receives a program and saves it through the save dialog (mnuReceive),
// - "通信設定..." edits the machine profiles (mnuLineSettings).
// A text that a 7-bit line cannot carry is refused with a message before any window opens.

#include "shared/Modal.h"

#include <QString>

class QMenu;
class QWidget;

namespace shared {
class TextBox;
}

namespace transfer {

void AddMachineItems(QMenu& fileMenu, QWidget& window, shared::FileDialog& dialog,
                     shared::MessageBoxes& boxes, const shared::TextBox& box,
                     const QString& boxName);

} // namespace transfer
