// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/SettingsFolder.h"

#include <QStandardPaths>

namespace shared {

QString SettingsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/nc-tools");
}

QString MachineProfilesPath()
{
    return SettingsFolder() + QStringLiteral("/machines.ini");
}

} // namespace shared
