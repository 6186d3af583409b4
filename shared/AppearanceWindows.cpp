// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/Appearance.h"

#include <QFont>
#include <QFontInfo>

#include <algorithm>

namespace shared {

namespace {

bool IsLatin1(const QString& name)
{
    return std::ranges::all_of(name, [](QChar c) { return c.unicode() < 0x100; });
}

} // namespace

// A Japanese Windows lists the designs' font by its Japanese name, another Windows with the
// Japanese fonts by its English one; the UI fonts go by their Latin names everywhere.
QStringList DesignFontCandidates()
{
    return {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
            QStringLiteral("Yu Gothic UI"), QStringLiteral("Meiryo UI"),
            QStringLiteral("MS UI Gothic")};
}

// A Japanese Windows names every Japanese font in Japanese ("IPAゴシック" for IPAGothic), and Qt
// keeps that name; Windows draws the same face by its Latin name, the one the font was asked by
// or, for the designs' font, its English name.
QString LatinFamilyName(const QFont& font)
{
    const QString family = QFontInfo(font).family();
    if (IsLatin1(family))
        return family;
    if (IsLatin1(font.family()))
        return font.family();
    return family == QStringLiteral("ＭＳ Ｐゴシック") ? QStringLiteral("MS PGothic") : family;
}

} // namespace shared
