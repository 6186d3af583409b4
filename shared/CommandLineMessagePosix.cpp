// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/CommandLineMessage.h"

#include <QTextStream>

namespace shared {

void ShowCommandLineError(const QString& text)
{
    QTextStream(stderr) << text;
}

void ShowCommandLineText(const QString& text)
{
    QTextStream(stdout) << text;
}

} // namespace shared
