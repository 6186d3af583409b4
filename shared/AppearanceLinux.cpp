#include "shared/Appearance.h"

#include <QFont>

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

} // namespace shared
