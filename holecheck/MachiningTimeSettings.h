// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// The rates that time a program (nc::MachiningTimeSettings), kept in a machine's section of the
// machine profiles' file (shared::MachineProfilesPath()) beside its line settings, under the keys
// rapidX, rapidY, rapidZ, peckClearance, peckRetract, toolChangeSeconds, firstToolChange and
// accelerationG. The machine in use is the one last chosen on the check window's settings page,
// else the first of the file; without any, the first values of nc::MachiningTimeSettings.
// Example: "[VMC1]\nrapidX=24000\n" times rapid X at 24,000 mm/min and the rest at the first
// values.

#include "nc/MachiningTime.h"
#include "serial/Ini.h"

#include <QString>
#include <QStringList>

#include <expected>

namespace holecheck {

struct MachiningTimeProfile {
    QString machine; // empty: no profile, the first values
    nc::MachiningTimeSettings settings;
    // A bad value named with the file, its machine and key; that key stays at its first value.
    QString problem;
};

// The machine's keys in file (at path, for the message); a missing key takes its first value.
MachiningTimeProfile MachiningTimeOf(const serial::IniDocument& file, const QString& machine,
                                     const QString& path);
// Writes the eight keys into the machine's section, every other line of the file as it was.
void SetMachiningTime(serial::IniDocument& file, const QString& machine,
                      const nc::MachiningTimeSettings& settings);

// The profile in use, read from shared::MachineProfilesPath().
MachiningTimeProfile LoadMachiningTimeSettings();
// The machine's rates from that file; the first values for a machine that it does not hold.
MachiningTimeProfile LoadMachiningTime(const QString& machine);
// Saves the profile's keys into its machine's section and makes it the one in use; the message
// that names the file and the reason where it cannot be written.
std::expected<void, QString> SaveMachiningTimeSettings(const MachiningTimeProfile& profile);
// The machines of the profiles' file, for the settings page to choose from.
QStringList MachiningTimeMachines();

} // namespace holecheck
