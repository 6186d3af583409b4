#include "shared/Appearance.h"

#include <QFont>
#include <QFontInfo>

namespace shared {

void InstallFontSubstitutes() {}

// A Japanese Windows lists the font by its Japanese name, and Qt keeps that name as the family
// (the English "MS PGothic" is its alias).
QString DesignFontFamily()
{
    return QStringLiteral("ＭＳ Ｐゴシック");
}

QString LatinFamilyName(const QFont& font)
{
    const QString family = QFontInfo(font).family();
    return family == DesignFontFamily() ? QStringLiteral("MS PGothic") : family;
}

} // namespace shared
