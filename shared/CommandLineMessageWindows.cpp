// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/CommandLineMessage.h"

#include <QCoreApplication>
#include <QTextStream>

#include <windows.h>

namespace shared {

namespace {

// The test QCommandLineParser makes for --help: a console, or standard handles given by the
// program that started this one (a script, a test), take the text; otherwise nobody would see it.
bool HasSomewhereToWrite()
{
    if (GetConsoleWindow())
        return true;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    return (startup.dwFlags & STARTF_USESTDHANDLES) != 0;
}

void Show(const QString& text, FILE* stream, UINT icon)
{
    if (HasSomewhereToWrite()) {
        QTextStream(stream) << text;
        return;
    }
    const QString title = QCoreApplication::applicationName();
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.utf16()),
                reinterpret_cast<const wchar_t*>(title.utf16()), MB_OK | icon);
}

} // namespace

void ShowCommandLineError(const QString& text)
{
    Show(text, stderr, MB_ICONERROR);
}

void ShowCommandLineText(const QString& text)
{
    Show(text, stdout, MB_ICONINFORMATION);
}

} // namespace shared
