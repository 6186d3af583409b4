// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// What both programs look like beyond their windows' designs: the icon, and the font the designs
// name, which Windows has and Linux replaces.

#include <QIcon>
#include <QString>

class QFont;

namespace shared {

// The 32 × 32 picture "NC", red on yellow, of both programs.
QIcon ProgramIcon();

// Makes "ＭＳ Ｐゴシック", the designs' font, draw with the nearest font the system has. On Linux
// that is IPAPGothic (made with the same metrics), then Noto Sans CJK JP; Windows has the font
// itself and needs nothing. Safe to call more than once.
void InstallFontSubstitutes();

// The family the system draws "ＭＳ Ｐゴシック" with once the substitutes are in place.
QString DesignFontFamily();

// The name, in Latin-1, of the family that font draws with, for Scintilla, which takes font names
// in Latin-1 only: on Linux the substitute's own name; on Windows, where Japanese fonts go by
// Japanese names, the Latin name the font was asked by or the designs' font's English name.
QString LatinFamilyName(const QFont& font);

} // namespace shared
