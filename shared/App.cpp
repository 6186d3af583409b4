// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/App.h"

#include "shared/Appearance.h"
#include "shared/CommandLineMessage.h"
#include "shared/Translations.h"
#include "shared/Version.h"

#include <QCommandLineParser>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>
#include <QTextStream>
#include <QWidget>

#include <cstdlib>

namespace shared {

void SetUpApplication(QApplication& app, const QString& programName)
{
    // Only the name, no display name: Qt would append a display name to every window title on
    // X11, and the depth message must be titled "穴加工" alone.
    QApplication::setApplicationName(programName);
    QApplication::setApplicationVersion(QLatin1String(kVersion));
    QGuiApplication::setDesktopFileName(programName.toLower());
    // The designs fix their colours against a light grey window; a dark desktop theme would
    // leave black captions on dark grey, so both programs keep Qt's own light look everywhere.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    InstallJapaneseTranslations(app);
    InstallFontSubstitutes();
    QApplication::setWindowIcon(ProgramIcon());
}

QString ParseCommandLine(const QApplication& app)
{
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("ファイル"),
                                 QStringLiteral("読み込む穴位置のファイル"),
                                 QStringLiteral("[ファイル]"));
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        ShowCommandLineError(QStringLiteral("ファイルは一つだけ指定できます。\n\n") +
                             parser.helpText());
        std::exit(1);
    }
    return files.value(0);
}

int SaveWindowPicture(QWidget& window, const QStringList& arguments)
{
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: " << arguments.value(0) << " picture.png\n";
        return 2;
    }
    window.show();
    QApplication::processEvents();
    if (!window.grab().save(arguments[1])) {
        QTextStream(stderr) << "cannot write " << arguments[1] << '\n';
        return 1;
    }
    return 0;
}

} // namespace shared
