// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// What both programs look like beyond their windows' designs: the icon, and the family every
// designed font is drawn with, chosen from what the system has.

#include <QIcon>
#include <QString>
#include <QStringList>

class QFont;

namespace shared {

// The 32 × 32 picture "NC", red on yellow, of both programs.
QIcon ProgramIcon();

// The families a designed font may be drawn with, in the order of choice: the designs' own
// "ＭＳ Ｐゴシック" (by its Japanese and its English name), then on Windows the Japanese UI fonts
// Windows ships (Yu Gothic UI, Meiryo UI, MS UI Gothic), on Linux IPAPGothic (made with the
// designs' font's metrics) and Noto Sans CJK JP.
QStringList DesignFontCandidates();

// Stateless: the first of candidates that present holds, spelt as present spells it (names match
// without regard to case), else fallback. ChooseFontFamily({"A", "B"}, {"b", "C"}, "D") == "b".
QString ChooseFontFamily(const QStringList& candidates, const QStringList& present,
                         const QString& fallback);

// Chooses the family of every designed font from the system's families: the first of
// DesignFontCandidates() present, else the system's default UI font. A family the system lacks is
// never asked for: Windows would draw it with a font of its own choosing, whose glyph box can be
// taller than a field, and the field would show no text. "ＭＳ Ｐゴシック" asked for by name draws
// with the choice too. The program's start calls it; safe to call more than once.
void ChooseDesignFont();

// Draws every designed font made from now on with family, which the system must have: for tests
// that go through the choices.
void UseDesignFontFamily(const QString& family);

// The chosen family (chosen on first use when nothing chose it before).
QString DesignFontFamily();

// The name, in Latin-1, of the family that font draws with, for Scintilla, which takes font names
// in Latin-1 only: on Linux the substitute's own name; on Windows, where Japanese fonts go by
// Japanese names, the Latin name the font was asked by or the designs' font's English name.
QString LatinFamilyName(const QFont& font);

} // namespace shared
