// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

#include "shared/Form.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

// Window tests drive a program's window through its real controls, found by their object names,
// as the operator would: typing, clicking and tabbing.
namespace shared::testing {

// The text of a text box, one-line box or combo box field.
QString TextOf(const Form& window, const QString& name);

// Types the text into the widget key by key; "\n" is the Enter key. Characters beyond ASCII,
// which QTest::keyClicks cannot type, arrive as key presses that carry only their text.
void TypeKeys(QWidget* target, const QString& text);

// Replaces the control's text by typing, as the operator would: focus, select all, delete, then
// the keys as TypeKeys types them. Into a combo box the keys go to its field.
void Type(const Form& window, const QString& name, const QString& keys);

void Click(const Form& window, const QString& button);

// Chooses the item of the menu bar's menu with the mouse, as the operator would: the menu's
// title, then the item in the menu that opens. False when the menu did not open.
[[nodiscard]] bool ChooseMenuItem(const Form& window, const QString& menu, const QString& item);

// The control of the window that holds the focus (a combo box's field counts as its combo box),
// "(none)" when none does.
QString OwnerOfFocus(const Form& window);

// The controls that hold the focus, starting with the current one, while Tab (forward) or
// Shift+Tab is pressed `presses` times.
QStringList FocusWalk(const Form& window, qsizetype presses, bool forward);

// The places of the controls on the client area, in the order of its children.
QList<QRect> ControlPlaces(const Form& window);

// The whole file; a missing file ends the test program, since the test's data is incomplete.
QByteArray ReadWholeFile(const QString& path);

// Line ends made visible, so that a failing comparison shows where CR and LF differ.
QString Visible(QString text);

} // namespace shared::testing
