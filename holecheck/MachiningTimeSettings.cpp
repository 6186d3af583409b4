// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "holecheck/MachiningTimeSettings.h"

#include "machines/MachineProfiles.h"
#include "shared/SettingsFolder.h"

#include <QDir>
#include <QSettings>

#include <cmath>
#include <string>

namespace holecheck {

namespace {

// Which machine times the programs is the window's own choice, not the machine's: it is kept
// beside the profiles, not in them.
QString ChoicePath()
{
    return QDir(shared::SettingsFolder()).filePath(QStringLiteral("holecheck.ini"));
}

const QString kChoiceKey = QStringLiteral("timeMachine");

struct Key {
    const char* name;
    double nc::MachiningTimeSettings::*value;
    bool positive; // above zero; else zero or more
};

constexpr Key kKeys[] = {
    {"rapidX", &nc::MachiningTimeSettings::rapidX, true},
    {"rapidY", &nc::MachiningTimeSettings::rapidY, true},
    {"rapidZ", &nc::MachiningTimeSettings::rapidZ, true},
    {"peckClearance", &nc::MachiningTimeSettings::peckClearance, false},
    {"peckRetract", &nc::MachiningTimeSettings::peckRetract, false},
    {"toolChangeSeconds", &nc::MachiningTimeSettings::toolChangeSeconds, false},
    {"accelerationG", &nc::MachiningTimeSettings::accelerationG, false},
};
constexpr const char* kFirstToolChange = "firstToolChange";

QString Number(double value)
{
    return QString::number(value, 'g', 15);
}

} // namespace

MachiningTimeProfile MachiningTimeOf(const serial::IniDocument& file, const QString& machine,
                                     const QString& path)
{
    MachiningTimeProfile profile;
    profile.machine = machine;
    const std::string section = machine.toStdString();
    const auto bad = [&](const char* key, const std::string& value, const QString& allowed) {
        if (profile.problem.isEmpty())
            profile.problem =
                QStringLiteral("ファイル「%1」の機械「%2」の項目「%3」の値「%4」は使えません"
                               "（%5）。初めの値で計算しています。")
                    .arg(QDir::toNativeSeparators(path), machine, QString::fromUtf8(key),
                         QString::fromStdString(value), allowed);
    };
    for (const Key& key : kKeys) {
        const auto value = file.value(section, key.name);
        if (!value)
            continue;
        bool number = false;
        const double read = QString::fromStdString(*value).trimmed().toDouble(&number);
        if (number && std::isfinite(read) && (key.positive ? read > 0 : read >= 0))
            profile.settings.*key.value = read;
        else
            bad(key.name, *value,
                key.positive ? QStringLiteral("0 より大きい数") : QStringLiteral("0 以上の数"));
    }
    if (const auto value = file.value(section, kFirstToolChange)) {
        if (*value == "true" || *value == "false")
            profile.settings.firstToolChange = *value == "true";
        else
            bad(kFirstToolChange, *value, QStringLiteral("true, false"));
    }
    return profile;
}

void SetMachiningTime(serial::IniDocument& file, const QString& machine,
                      const nc::MachiningTimeSettings& settings)
{
    const std::string section = machine.toStdString();
    for (const Key& key : kKeys)
        file.set(section, key.name, Number(settings.*key.value).toStdString());
    file.set(section, kFirstToolChange, settings.firstToolChange ? "true" : "false");
}

MachiningTimeProfile LoadMachiningTimeSettings()
{
    const QString path = shared::MachineProfilesPath();
    const auto file = machines::ReadProfilesFile(path);
    if (!file) {
        MachiningTimeProfile profile;
        profile.problem = file.error().message;
        return profile;
    }
    const QStringList names = machines::MachineNames(*file);
    const QString chosen =
        QSettings(ChoicePath(), QSettings::IniFormat).value(kChoiceKey).toString();
    if (names.contains(chosen))
        return MachiningTimeOf(*file, chosen, path);
    return names.isEmpty() ? MachiningTimeProfile{} : MachiningTimeOf(*file, names.front(), path);
}

MachiningTimeProfile LoadMachiningTime(const QString& machine)
{
    const QString path = shared::MachineProfilesPath();
    const auto file = machines::ReadProfilesFile(path);
    if (!file) {
        MachiningTimeProfile profile;
        profile.machine = machine;
        profile.problem = file.error().message;
        return profile;
    }
    return MachiningTimeOf(*file, machine, path);
}

std::expected<void, QString> SaveMachiningTimeSettings(const MachiningTimeProfile& profile)
{
    if (!profile.machine.isEmpty()) {
        const QString path = shared::MachineProfilesPath();
        auto file = machines::ReadProfilesFile(path);
        if (!file)
            return std::unexpected(file.error().message);
        SetMachiningTime(*file, profile.machine, profile.settings);
        if (const auto written = machines::WriteProfilesFile(path, *file); !written)
            return std::unexpected(written.error().message);
    }
    QSettings choice(ChoicePath(), QSettings::IniFormat);
    choice.setValue(kChoiceKey, profile.machine);
    choice.sync();
    if (choice.status() != QSettings::NoError)
        return std::unexpected(QStringLiteral("ファイル「%1」に書き込めませんでした。")
                                   .arg(QDir::toNativeSeparators(ChoicePath())));
    return {};
}

QStringList MachiningTimeMachines()
{
    return machines::MachineNames();
}

} // namespace holecheck
