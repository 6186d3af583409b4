// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// Start-up shared by both programs. SetUpApplication gives the application object the program's
// name (also the title of its message boxes without one), version, look, Qt's Japanese
// translations, the family of the designed fonts and the icon (shared/Appearance.h);
// RunProgram<Window> is a program's whole main, and TakeScreenshot<Window> the main of the tool
// that takes the README's screenshot.
//
// The command line, as Qt programs read it, with the help in Japanese: --help, --version
// ("Tavrel 1.0.0" and a line with the licence) and at most one file, which is loaded into the
// position box as "開く" loads it; or, for shortcuts and batch files, --send FILE or --receive
// FILE with --machine NAME, which open only the transfer window and end the program with its
// status.
// Where the program has no console (a Windows program started from the desktop) these texts show in
// a message box. The desktop entries pass the file that the file manager opens (Exec=tavrel %f).

#include <QApplication>
#include <QString>
#include <QStringList>

namespace shared {

void SetUpApplication(QApplication& app, const QString& programName);

// Shows the window and saves a picture of it, menu bar included, to the file named by the first
// argument. Returns the process's exit status.
int SaveWindowPicture(QWidget& window, const QStringList& arguments);

// What the command line asks for: a file to load, empty without one, or a transfer.
struct CommandLine {
    enum class Transfer { None, Send, Receive };
    QString file; // loaded, or sent or received into with a transfer
    Transfer transfer = Transfer::None;
    QString machine;
};

// --help (which opens with purpose, what the program does) and --version print their text and end
// the program with status 0, a wrong option, a second file or a transfer without its file or
// machine prints why and ends it with status 1, as QCommandLineParser::process does.
CommandLine ParseCommandLine(const QApplication& app, const QString& purpose);

// Runs the transfer of a command line and gives the program's exit status.
using TransferRunner = int (*)(const CommandLine& commandLine);

// Columns of text on a console: 2 for a full-width character, 1 for any other.
int ColumnWidth(QStringView text);

// Shows the window (a shared::Form), then loads the file, if one is named, with the window's own
// message boxes.
template <class Window> void StartWindow(Window& window, const QString& file)
{
    window.show();
    if (!file.isEmpty())
        window.openFile(file);
}

template <class Window>
int RunProgram(int& argc, char** argv, const QString& programName, const QString& purpose,
               TransferRunner runTransfer)
{
    QApplication app(argc, argv);
    SetUpApplication(app, programName);
    const CommandLine commandLine = ParseCommandLine(app, purpose);
    if (commandLine.transfer != CommandLine::Transfer::None)
        return runTransfer(commandLine);
    Window window;
    StartWindow(window, commandLine.file);
    return app.exec();
}

template <class Window> int TakeScreenshot(int& argc, char** argv, const QString& programName)
{
    QApplication app(argc, argv);
    SetUpApplication(app, programName);
    Window window;
    return SaveWindowPicture(window, app.arguments());
}

} // namespace shared
