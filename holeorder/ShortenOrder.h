// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// The command "穴の順序を短くする": the position box's lines put into a short drilling order
// (PositionOrder.h) on a thread of its own, as one edit that 元に戻す takes back, and a message
// with the rapid travel before and after.

#include "holeorder/PositionOrder.h"

#include <QString>

#include <chrono>

class QAction;
class QMenu;
class QWidget;

namespace shared {
class MessageBoxes;
class TextBox;
} // namespace shared

namespace holeorder {

// Work that ends sooner is done under the hourglass alone; longer work shows a small window with
// "中止" over the program's window until it ends.
inline constexpr std::chrono::milliseconds kQuietFor{300};

// Reorders box, or says why not; a 中止 leaves it as it was, without a message.
void ShortenOrder(shared::MessageBoxes& boxes, shared::TextBox& box, QWidget* parent,
                  std::chrono::milliseconds quietFor = kQuietFor);

// "早送り 12,340 mm → 4,210 mm、約 1:02 短縮": the millimetres to the nearest one, the time saved
// to the nearest second as m:ss, h:mm:ss from an hour on.
QString ShortenedMessage(const Reordered& reordered);

// The item "穴の順序を短くする" (mnuShortenOrder, Ctrl+R) of the window's menu "編集", which
// reorders box.
QAction& AddShortenOrderItem(QMenu& editMenu, QWidget& window, shared::MessageBoxes& boxes,
                             shared::TextBox& box);

} // namespace holeorder
