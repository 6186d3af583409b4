#include "shared/Appearance.h"

namespace shared {

void InstallFontSubstitutes() {}

// A Japanese Windows lists the font by its Japanese name, and Qt keeps that name as the family
// (the English "MS PGothic" is its alias).
QString DesignFontFamily()
{
    return QStringLiteral("ＭＳ Ｐゴシック");
}

} // namespace shared
