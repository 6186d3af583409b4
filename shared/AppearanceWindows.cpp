#include "shared/Appearance.h"

namespace shared {

void InstallFontSubstitutes() {}

// Qt names a font by its English family and takes the Japanese one as an alias of it.
QString DesignFontFamily()
{
    return QStringLiteral("MS PGothic");
}

} // namespace shared
