// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "machines/MachineProfiles.h"

#include "shared/SettingsFolder.h"

#include <QDir>
#include <QFileInfo>

namespace machines {

namespace {

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

QString FromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

// The values a key may take, for the message about a bad one.
QString ValuesOf(const std::string& key)
{
    if (key == "baud") {
        QStringList bauds;
        for (const int baud : serial::kBauds)
            bauds.append(QString::number(baud));
        return bauds.join(QStringLiteral(", "));
    }
    if (key == "dataBits")
        return QStringLiteral("7, 8");
    if (key == "parity")
        return QStringLiteral("none, even, odd");
    if (key == "stopBits")
        return QStringLiteral("1, 2");
    if (key == "flow")
        return QStringLiteral("xonxoff, rtscts, none");
    if (key == "leader")
        return QStringLiteral("0 から %1 まで").arg(serial::kMostLeader);
    if (key == "receiveEnd")
        return QStringLiteral("percent, dc4, idle");
    if (key == "idleSeconds")
        return QStringLiteral("1 から %1 まで").arg(serial::kMostIdleSeconds);
    return QStringLiteral("true, false");
}

} // namespace

std::expected<serial::IniDocument, shared::FileError> ReadProfilesFile(const QString& path)
{
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return serial::IniDocument();
    const std::expected<std::string, shared::FileError> bytes =
        shared::ReadFileBytes(path, kMaxProfilesBytes);
    if (!bytes)
        return std::unexpected(bytes.error());
    return serial::IniDocument(*bytes);
}

std::expected<void, shared::FileError> WriteProfilesFile(const QString& path,
                                                         const serial::IniDocument& file)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return shared::WriteFileBytes(path, file.text());
}

QStringList MachineNames(const serial::IniDocument& file)
{
    QStringList names;
    for (const std::string& name : file.sections())
        names.append(FromUtf8(name));
    return names;
}

std::expected<serial::Profile, QString> LineProfile(const serial::IniDocument& file,
                                                    const QString& machine, const QString& path)
{
    const std::string section = Utf8(machine);
    if (!file.hasSection(section))
        return std::unexpected(QStringLiteral("ファイル「%1」に機械「%2」の通信設定がありません。")
                                   .arg(QDir::toNativeSeparators(path), machine));
    const auto profile =
        serial::ProfileFromKeys([&](std::string_view key) { return file.value(section, key); });
    if (!profile)
        return std::unexpected(
            QStringLiteral("ファイル「%1」の機械「%2」の通信設定が正しくありません。\n"
                           "項目「%3」の値「%4」は使えません。使える値：%5\n"
                           "直すまで、この機械とは送受信できません。")
                .arg(QDir::toNativeSeparators(path), machine, FromUtf8(profile.error().key),
                     FromUtf8(profile.error().value), ValuesOf(profile.error().key)));
    return *profile;
}

void SetLineProfile(serial::IniDocument& file, const QString& machine,
                    const serial::Profile& profile)
{
    const std::string section = Utf8(machine);
    for (const auto& [key, value] : serial::KeysOfProfile(profile))
        file.set(section, key, value);
}

QStringList MachineNames()
{
    const auto file = ReadProfilesFile(shared::MachineProfilesPath());
    return file ? MachineNames(*file) : QStringList();
}

} // namespace machines
