// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/Appearance.h"

#include <QFont>
#include <QFontInfo>

namespace shared {

// IPAPGothic comes with the packages (fonts-ipafont-gothic); Noto Sans CJK JP is on most desktops.
QStringList DesignFontCandidates()
{
    return {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
            QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")};
}

QString LatinFamilyName(const QFont& font)
{
    // QFontInfo names the family found, not the one requested.
    return QFontInfo(font).family();
}

} // namespace shared
