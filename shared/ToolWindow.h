// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// What the windows beyond the designs (the check window, the DXF import) share: the designs'
// font, Esc and Ctrl+W to close, and a place and size that fit the available screen and are
// remembered from one run to the next in windows.ini of the settings folder.

#include <QSize>
#include <QString>

class QWidget;

namespace shared {

// The file that remembers the windows' places, one key a window.
QString WindowPlacesPath();

// Gives window the font, the closing keys and, once shown, its remembered place, or else
// preferred (shrunk to fit) centred on the screen of its owner; whenever it hides, its place is
// remembered under key. Call it once, from the window's constructor.
void SetUpToolWindow(QWidget& window, const QString& key, QSize preferred);

} // namespace shared
