#pragma once

// What both programs look like beyond their windows' designs: the icon, and the font the designs
// name, which Windows has and Linux replaces.

#include <QIcon>
#include <QString>

namespace shared {

// The 32 × 32 picture "NC", red on yellow, of both programs.
QIcon ProgramIcon();

// Makes "ＭＳ Ｐゴシック", the designs' font, draw with the nearest font the system has. On Linux
// that is IPAPGothic (made with the same metrics), then Noto Sans CJK JP; Windows has the font
// itself and needs nothing. Safe to call more than once.
void InstallFontSubstitutes();

// The family the system draws "ＭＳ Ｐゴシック" with once the substitutes are in place.
QString DesignFontFamily();

} // namespace shared
