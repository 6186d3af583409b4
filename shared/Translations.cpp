// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/Translations.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>

namespace shared {

namespace {

// What qtbase_ja leaves in English: the type column of the file dialog, whose texts Qt 6 moved
// to a class that the translation does not know yet. Asked after qtbase_ja, so that a translation
// of its own would win.
class MissingTranslations : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const QHash<QByteArray, QString> kTexts{
            {"Folder", QStringLiteral("フォルダー")},
            {"File Folder", QStringLiteral("ファイル フォルダー")},
            {"Drive", QStringLiteral("ドライブ")},
        };
        return kTexts.value(sourceText);
    }
};

} // namespace

void InstallJapaneseTranslations(QCoreApplication& app)
{
    QCoreApplication::installTranslator(new MissingTranslations(&app));
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace shared
