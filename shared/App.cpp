// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/App.h"

#include "shared/AboutWindow.h"
#include "shared/Appearance.h"
#include "shared/CommandLineMessage.h"
#include "shared/Translations.h"
#include "shared/Version.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleHints>
#include <QTextStream>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <utility>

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
    // Context menus too show the keys of their items, as the menus do.
    QGuiApplication::styleHints()->setShowShortcutsInContextMenus(true);
    ChooseDesignFont();
    QApplication::setWindowIcon(ProgramIcon());
}

int ColumnWidth(QStringView text)
{
    // East Asian Wide and Fullwidth: CJK, kana, Hangul, the full-width forms.
    constexpr std::pair<char32_t, char32_t> kWide[] = {
        {0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF},
        {0x4E00, 0x9FFF}, {0xA000, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
        {0xFE30, 0xFE4F}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0x20000, 0x3FFFD}};
    int width = 0;
    for (const char32_t c : text.toUcs4()) {
        const bool wide = std::ranges::any_of(
            kWide, [c](const auto& range) { return c >= range.first && c <= range.second; });
        width += wide ? 2 : 1;
    }
    return width;
}

namespace {

struct Argument {
    QString name;
    QString description;
};

// Qt's own help lists options by their count of characters, which puts a Japanese description out
// of line; these columns count a full-width character as two.
QString HelpText(const QString& purpose, const QList<QCommandLineOption>& options,
                 const Argument& argument)
{
    QList<Argument> rows;
    for (const QCommandLineOption& option : options) {
        QStringList names;
        for (const QString& name : option.names())
            names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        QString shown = names.join(QStringLiteral(", "));
        if (!option.valueName().isEmpty())
            shown += QStringLiteral(" <%1>").arg(option.valueName());
        rows.append({shown, option.description()});
    }
    int column = ColumnWidth(argument.name);
    for (const Argument& row : rows)
        column = std::max(column, ColumnWidth(row.name));
    const auto line = [column](const Argument& row) {
        return QStringLiteral("  ") + row.name + QString(column - ColumnWidth(row.name) + 2, u' ') +
               row.description + u'\n';
    };
    QString text =
        QStringLiteral("%1 %2：%3\n\n使い方：%4 [オプション] %5\n\nオプション：\n")
            .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion(),
                 purpose, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(),
                 argument.name);
    for (const Argument& row : rows)
        text += line(row);
    return text + QStringLiteral("\n引数：\n") + line(argument);
}

} // namespace

CommandLine ParseCommandLine(const QApplication& app, const QString& purpose)
{
    // Every option goes into this list, which --help shows.
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
        QStringLiteral("この説明を表示します。"));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("バージョンを表示します。"));
    const QCommandLineOption send(QStringLiteral("send"),
                                  QStringLiteral("ファイルを機械へ送信します（--machine で機械を指定）。"),
                                  QStringLiteral("ファイル"));
    const QCommandLineOption receive(
        QStringLiteral("receive"),
        QStringLiteral("機械から受信したプログラムをファイルに保存します（--machine で機械を指定）。"),
        QStringLiteral("ファイル"));
    const QCommandLineOption machine(QStringLiteral("machine"),
                                     QStringLiteral("通信設定の機械の名前です。"),
                                     QStringLiteral("機械"));
    const QList<QCommandLineOption> options{help, version, send, receive, machine};
    const Argument file{
        QStringLiteral("[ファイル]"),
        QStringLiteral("穴位置のファイルです。「開く」と同じくX,Y座標入力BOXに読み込みます。")};

    QCommandLineParser parser;
    parser.addOptions(options);
    parser.addPositionalArgument(QStringLiteral("ファイル"), file.description, file.name);
    const auto fail = [&](const QString& reason) {
        ShowCommandLineError(reason + QStringLiteral("\n\n") + HelpText(purpose, options, file));
        std::exit(1);
    };
    if (!parser.parse(app.arguments())) {
        const QStringList unknown = parser.unknownOptionNames();
        fail(unknown.isEmpty()
                 ? QStringLiteral("コマンドラインを読み込めませんでした（詳細：%1）。")
                       .arg(parser.errorText())
                 : QStringLiteral("オプション「%1%2」はありません。")
                       .arg(unknown.constFirst().size() == 1 ? u"-" : u"--", unknown.constFirst()));
    }
    if (parser.isSet(help)) {
        ShowCommandLineText(HelpText(purpose, options, file));
        std::exit(0);
    }
    if (parser.isSet(version)) {
        ShowCommandLineText(QCoreApplication::applicationName() + u' ' +
                            QCoreApplication::applicationVersion() + u'\n' + LicenceLine() +
                            u'\n');
        std::exit(0);
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        fail(QStringLiteral("ファイルは一つだけ指定できます。"));
    CommandLine commandLine;
    commandLine.file = files.value(0);
    if (parser.isSet(send) || parser.isSet(receive)) {
        if (parser.isSet(send) == parser.isSet(receive) || !files.isEmpty())
            fail(QStringLiteral("--send と --receive は、どちらか一つだけを穴位置のファイルなしで指定できます。"));
        if (!parser.isSet(machine))
            fail(QStringLiteral("--send と --receive には --machine で機械を指定してください。"));
        commandLine.transfer =
            parser.isSet(send) ? CommandLine::Transfer::Send : CommandLine::Transfer::Receive;
        commandLine.file = parser.value(parser.isSet(send) ? send : receive);
        commandLine.machine = parser.value(machine);
    } else if (parser.isSet(machine)) {
        fail(QStringLiteral("--machine は --send か --receive と一緒に指定してください。"));
    }
    return commandLine;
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
