#pragma once

// Start-up shared by both programs. SetUpApplication gives the application object the program's
// name (also the title of its message boxes without one), version, look, Qt's Japanese
// translations, the font substitutes and the icon; RunProgram<Window> is a program's whole main,
// and TakeScreenshot<Window> the main of the tool that takes the README's screenshot.

#include <QApplication>
#include <QIcon>
#include <QString>

namespace shared {

// Maps "ＭＳ Ｐゴシック", the designs' font, to the Japanese fonts found on Linux: first IPAPGothic
// (made with the same metrics), then Noto Sans CJK JP. Safe to call more than once.
void InstallFontSubstitutes();

// The 32 × 32 picture "NC", red on yellow, of both programs.
QIcon ProgramIcon();

void SetUpApplication(QApplication& app, const QString& programName);

// Shows the window and saves a picture of it, menu bar included, to the file named by the first
// argument. Returns the process's exit status.
int SaveWindowPicture(QWidget& window, const QStringList& arguments);

template <class Window> int RunProgram(int& argc, char** argv, const QString& programName)
{
    QApplication app(argc, argv);
    SetUpApplication(app, programName);
    Window window;
    window.show();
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
