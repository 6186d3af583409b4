// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// The one folder that both programs keep what they remember in: "nc-tools" under the system's
// generic configuration place (~/.config/nc-tools on Linux, %LOCALAPPDATA%\nc-tools on Windows),
// so that an operator can copy it whole to another PC. The machine profiles are one INI file in
// it that both programs share; whatever else a window remembers has a file of its own beside it.

#include <QString>

namespace shared {

// …/nc-tools, not made until something is written into it.
QString SettingsFolder();
// …/nc-tools/machines.ini, one section a machine.
QString MachineProfilesPath();

} // namespace shared
