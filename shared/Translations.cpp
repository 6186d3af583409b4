/*
 * Loads Qt's Japanese texts and installs them for the application, or changes nothing when loading
 * fails.
 */
#include "shared/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace shared {

void InstallJapaneseTranslations(QCoreApplication& app)
{
    // Has to outlive this call once installed, hence the application as its parent.
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace shared
