// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/AboutWindow.h"

namespace shared {

// Debian keeps the licences' texts in base-files, which every system has.
QString LicenceTextPath()
{
    return QStringLiteral("/usr/share/common-licenses/GPL-3");
}

// The package depends on the font the windows draw with when the designs' font is missing.
QList<AboutPart> SystemParts()
{
    return {{QStringLiteral("IPAフォント（fonts-ipafont-gothic）"),
             QStringLiteral("IPA Font License Agreement v1.0")}};
}

} // namespace shared
