// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/Appearance.h"

// The icon lives in the shared library's resources, which a static library must register itself;
// the macro has to stand outside any namespace.
static void InitSharedResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace shared {

QIcon ProgramIcon()
{
    InitSharedResources();
    return QIcon(QStringLiteral(":/shared/nc.png"));
}

} // namespace shared
