// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/Appearance.h"

#include <QFont>
#include <QFontDatabase>

#include <algorithm>

// The icon lives in the shared library's resources, which a static library must register itself;
// the macro has to stand outside any namespace.
static void InitSharedResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace shared {

namespace {

QString& ChosenFamily()
{
    static QString family;
    return family;
}

} // namespace

QIcon ProgramIcon()
{
    InitSharedResources();
    return QIcon(QStringLiteral(":/shared/nc.png"));
}

QString ChooseFontFamily(const QStringList& candidates, const QStringList& present,
                         const QString& fallback)
{
    for (const QString& candidate : candidates) {
        const auto found = std::ranges::find_if(present, [&candidate](const QString& family) {
            return family.compare(candidate, Qt::CaseInsensitive) == 0;
        });
        if (found != present.end())
            return *found;
    }
    return fallback;
}

void ChooseDesignFont()
{
    const QString systemDefault = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    UseDesignFontFamily(
        ChooseFontFamily(DesignFontCandidates(), QFontDatabase::families(), systemDefault));
}

void UseDesignFontFamily(const QString& family)
{
    ChosenFamily() = family;
    QFont::removeSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), family);
}

QString DesignFontFamily()
{
    if (ChosenFamily().isEmpty())
        ChooseDesignFont();
    return ChosenFamily();
}

} // namespace shared
