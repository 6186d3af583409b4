// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "machines/MachineProfiles.h"

#include "shared/SettingsFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A file as another window and a person leave it: keys of their own beside the line settings,
// a comment, Japanese names.
const QByteArray kShared = "; 工場の機械\n"
                           "[マシニング1号]\n"
                           "port=/dev/ttyUSB0\n"
                           "baud=9600\n"
                           "rapidX=24000\n"
                           "toolChangeSeconds=6.5\n"
                           "\n"
                           "[MC2]\n"
                           "baud=9601\n"
                           "accelerationG=0.3\n";

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "(unreadable)";
    return file.readAll();
}

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class MachineProfilesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void missingFileHasNoMachines();
    void readsNamesAndRawKeys();
    void badValueIsNamedWithMachineAndKey_data();
    void badValueIsNamedWithMachineAndKey();
    void savingAProfileKeepsEveryOtherLine();
    void newFolderAndFileAreMade();
    void folderInPlaceOfTheFileIsAMessage();
    void theSharedFileIsRead();

private:
    QTemporaryDir m_folder;
};

void MachineProfilesTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_folder.isValid());
}

void MachineProfilesTest::missingFileHasNoMachines()
{
    const auto file = machines::ReadProfilesFile(m_folder.filePath("none/machines.ini"));
    QVERIFY(file.has_value());
    QVERIFY(machines::MachineNames(*file).isEmpty());
}

void MachineProfilesTest::readsNamesAndRawKeys()
{
    const QString path = m_folder.filePath("read.ini");
    QVERIFY(WriteAll(path, kShared));
    const auto file = machines::ReadProfilesFile(path);
    QVERIFY(file.has_value());
    QCOMPARE(machines::MachineNames(*file), QStringList({"マシニング1号", "MC2"}));
    QCOMPARE(file->keys("マシニング1号").size(), 4U);
    QCOMPARE(file->value("マシニング1号", "rapidX"), std::optional<std::string>("24000"));
    const auto profile = machines::LineProfile(*file, "マシニング1号", path);
    QVERIFY(profile.has_value());
    QCOMPARE(profile->baud, 9600);
    QCOMPARE(profile->port, std::string("/dev/ttyUSB0"));
    QCOMPARE(profile->stopBits, 2);
}

void MachineProfilesTest::badValueIsNamedWithMachineAndKey_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("machine");
    QTest::addColumn<QStringList>("named");
    QTest::newRow("baud not of the list")
        << kShared << "MC2"
        << QStringList{"MC2", "「baud」", "「9601」", "1200, 2400, 4800", "直すまで"};
    QTest::newRow("flow misspelt")
        << QByteArray("[M]\nflow=XONXOFF\n") << "M" << QStringList{"「flow」", "xonxoff, rtscts"};
    QTest::newRow("no such machine") << kShared << "MC3" << QStringList{"「MC3」", "ありません"};
}

void MachineProfilesTest::badValueIsNamedWithMachineAndKey()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, machine);
    QFETCH(QStringList, named);
    const QString path = m_folder.filePath("bad.ini");
    QVERIFY(WriteAll(path, text));
    const auto file = machines::ReadProfilesFile(path);
    QVERIFY(file.has_value());
    const auto profile = machines::LineProfile(*file, machine, path);
    QVERIFY(!profile.has_value());
    QVERIFY2(profile.error().contains(QDir::toNativeSeparators(path)), qPrintable(profile.error()));
    for (const QString& part : named)
        QVERIFY2(profile.error().contains(part), qPrintable(profile.error()));
}

void MachineProfilesTest::savingAProfileKeepsEveryOtherLine()
{
    const QString path = m_folder.filePath("save.ini");
    QVERIFY(WriteAll(path, kShared));
    auto file = machines::ReadProfilesFile(path);
    QVERIFY(file.has_value());
    serial::Profile profile;
    profile.port = "/dev/ttyS1";
    profile.baud = 19200;
    machines::SetLineProfile(*file, "MC2", profile);
    QVERIFY(machines::WriteProfilesFile(path, *file).has_value());
    const QByteArray written = ReadAll(path);
    QVERIFY2(written.startsWith(kShared.left(kShared.indexOf("[MC2]"))), written.constData());
    QVERIFY(written.contains("[MC2]\nbaud=19200\naccelerationG=0.3\nport=/dev/ttyS1\n"));
    QVERIFY(written.contains("idleSeconds=5\n"));
    const auto again = machines::ReadProfilesFile(path);
    QVERIFY(again.has_value());
    QCOMPARE(machines::LineProfile(*again, "MC2", path)->baud, 19200);
    QCOMPARE(machines::LineProfile(*again, "マシニング1号", path)->baud, 9600);
}

void MachineProfilesTest::newFolderAndFileAreMade()
{
    const QString path = m_folder.filePath("new/nc-tools/machines.ini");
    serial::IniDocument file;
    machines::SetLineProfile(file, "M1", {});
    QVERIFY(machines::WriteProfilesFile(path, file).has_value());
    QVERIFY(ReadAll(path).startsWith("[M1]\nport=\nbaud=4800\n"));
}

void MachineProfilesTest::folderInPlaceOfTheFileIsAMessage()
{
    const QString path = m_folder.filePath("folder.ini");
    QVERIFY(QDir().mkpath(path));
    const auto read = machines::ReadProfilesFile(path);
    QVERIFY(!read.has_value());
    QVERIFY2(read.error().message.contains("フォルダー"), qPrintable(read.error().message));
    QVERIFY(!machines::WriteProfilesFile(path, serial::IniDocument("[A]\n")).has_value());
}

void MachineProfilesTest::theSharedFileIsRead()
{
    const QString path = shared::MachineProfilesPath();
    QVERIFY2(path.contains("qttest"), qPrintable(path));
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(WriteAll(path, kShared));
    QCOMPARE(machines::MachineNames(), QStringList({"マシニング1号", "MC2"}));
    QVERIFY(QFile::remove(path));
}

QTEST_GUILESS_MAIN(MachineProfilesTest)
#include "MachineProfilesTest.moc"
