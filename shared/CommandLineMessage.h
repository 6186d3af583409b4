// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// Where a program tells what is wrong with its command line: the console it was started from,
// and where it has none (a Windows program started from the desktop or a shortcut), a message
// box titled with the program's name, as Qt shows --help and --version there.

#include <QString>

namespace shared {

void ShowCommandLineError(const QString& text);
// The same for what was asked for, --help or --version: standard output, or a box without the
// error's icon.
void ShowCommandLineText(const QString& text);

} // namespace shared
