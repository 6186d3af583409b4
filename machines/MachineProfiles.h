// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// The machine profiles' INI file (shared::MachineProfilesPath()): one section a machine, its
// name the section's. Written back as it was read but for the keys changed, so that the keys of
// other windows and a hand-written comment survive every save.
//
// Other windows keep a machine's figures in its section beside the line settings, which are read
// with LineProfile().

#include "serial/Ini.h"
#include "serial/Profile.h"
#include "shared/TextFiles.h"

#include <QString>
#include <QStringList>

#include <expected>

namespace machines {

// The largest profiles file that is read; a hand-kept file of some hundred machines is a tenth
// of it.
inline constexpr qint64 kMaxProfilesBytes = 1 << 20;

// The file at path; a file that does not exist yet is an empty one.
std::expected<serial::IniDocument, shared::FileError> ReadProfilesFile(const QString& path);
// Makes the folder when it is missing; the file is replaced whole or stays as it was.
std::expected<void, shared::FileError> WriteProfilesFile(const QString& path,
                                                         const serial::IniDocument& file);

QStringList MachineNames(const serial::IniDocument& file);

// The machine's line settings, or the message that names the file, the machine, the key and its
// bad value: such a profile cannot be used until it is mended.
std::expected<serial::Profile, QString> LineProfile(const serial::IniDocument& file,
                                                    const QString& machine, const QString& path);
// Writes the profile's keys into the machine's section and leaves its other keys.
void SetLineProfile(serial::IniDocument& file, const QString& machine,
                    const serial::Profile& profile);

// The same of the file at shared::MachineProfilesPath(); a file that cannot be read has no
// machines.
QStringList MachineNames();

} // namespace machines
