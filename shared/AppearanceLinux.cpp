// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/Appearance.h"

#include <QFont>
#include <QFontInfo>

namespace shared {

void InstallFontSubstitutes()
{
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
}

QString DesignFontFamily()
{
    return QStringLiteral("IPAPGothic");
}

QString LatinFamilyName(const QFont& font)
{
    return QFontInfo(font).family();
}

} // namespace shared
