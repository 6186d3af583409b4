// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/AboutWindow.h"

#include <QCoreApplication>

namespace shared {

// The installer puts the text beside the program.
QString LicenceTextPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/COPYING.txt");
}

// The compiler's runtime libraries that the installer puts beside the program.
QList<AboutPart> SystemParts()
{
    return {{QStringLiteral("GCC ランタイム（libstdc++, libgcc）"),
             QStringLiteral("GPL-3.0-or-later WITH GCC-exception-3.1")},
            {QStringLiteral("mingw-w64 winpthreads"), QStringLiteral("MIT")}};
}

} // namespace shared
