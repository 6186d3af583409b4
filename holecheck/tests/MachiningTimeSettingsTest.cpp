// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "holecheck/MachiningTimeSettings.h"
#include "holecheck/tests/TestFiles.h"
#include "shared/SettingsFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A hand-kept file: a comment, another program's keys and two machines.
const char kFile[] = "; shop floor\n"
                     "[VMC1]\n"
                     "port=/dev/ttyUSB0\n"
                     "rapidX=24000\n"
                     "firstToolChange=false\n"
                     "\n"
                     "[VMC2]\n"
                     "baud=9600\n";

} // namespace

class MachiningTimeSettingsTest : public QObject {
    Q_OBJECT

private slots:
    // A configuration folder of the test's own, not the test mode's one that the profiles'
    // own test shares while the tests run side by side.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        if (!shared::MachineProfilesPath().startsWith(m_home.path()))
            QSKIP("the system keeps its configuration where XDG_CONFIG_HOME does not say");
    }
    void cleanup()
    {
        QFile::remove(shared::MachineProfilesPath());
        QFile::remove(QDir(shared::SettingsFolder()).filePath("holecheck.ini"));
    }
    void missingKeysTakeTheFirstValues();
    void badValueIsNamedAndLeftAtItsFirstValue_data();
    void badValueIsNamedAndLeftAtItsFirstValue();
    void savedKeysKeepEveryOtherLine();
    void withoutProfilesTheFirstValues();

private:
    QTemporaryDir m_home;
};

void MachiningTimeSettingsTest::missingKeysTakeTheFirstValues()
{
    const serial::IniDocument file(kFile);
    const auto profile = holecheck::MachiningTimeOf(file, "VMC1", "machines.ini");
    QVERIFY2(profile.problem.isEmpty(), qPrintable(profile.problem));
    QCOMPARE(profile.settings.rapidX, 24000.0);
    QCOMPARE(profile.settings.rapidY, 10000.0);
    QCOMPARE(profile.settings.peckClearance, 1.0);
    QCOMPARE(profile.settings.toolChangeSeconds, 5.0);
    QCOMPARE(profile.settings.firstToolChange, false);
    QCOMPARE(profile.settings.accelerationG, 0.0);
}

void MachiningTimeSettingsTest::badValueIsNamedAndLeftAtItsFirstValue_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("key");
    QTest::newRow("rapid zero") << "rapidY=0"
                                << "rapidY";
    QTest::newRow("rapid not a number") << "rapidZ=fast"
                                        << "rapidZ";
    QTest::newRow("negative clearance") << "peckClearance=-1"
                                        << "peckClearance";
    QTest::newRow("infinite acceleration") << "accelerationG=inf"
                                           << "accelerationG";
    QTest::newRow("tool change yes") << "firstToolChange=yes"
                                     << "firstToolChange";
}

void MachiningTimeSettingsTest::badValueIsNamedAndLeftAtItsFirstValue()
{
    QFETCH(QString, line);
    QFETCH(QString, key);
    const serial::IniDocument file(("[M1]\nrapidX=20000\n" + line + "\n").toStdString());
    const auto profile = holecheck::MachiningTimeOf(file, "M1", "/shop/machines.ini");
    for (const QString& named :
         {QDir::toNativeSeparators("/shop/machines.ini"), QString("M1"), key, line.section('=', 1)})
        QVERIFY2(profile.problem.contains("「" + named + "」"), qPrintable(profile.problem));
    const nc::MachiningTimeSettings first;
    QCOMPARE(profile.settings.rapidX, 20000.0);
    QCOMPARE(profile.settings.rapidY, first.rapidY);
    QCOMPARE(profile.settings.rapidZ, first.rapidZ);
    QCOMPARE(profile.settings.peckClearance, first.peckClearance);
    QCOMPARE(profile.settings.accelerationG, first.accelerationG);
    QCOMPARE(profile.settings.firstToolChange, first.firstToolChange);
}

void MachiningTimeSettingsTest::savedKeysKeepEveryOtherLine()
{
    const QString path = shared::MachineProfilesPath();
    QVERIFY(WriteAll(path, kFile));
    holecheck::MachiningTimeProfile profile;
    profile.machine = "VMC2";
    profile.settings.rapidZ = 7500.5;
    profile.settings.accelerationG = 0.3;
    QVERIFY(holecheck::SaveMachiningTimeSettings(profile).has_value());

    const QByteArray saved = ReadAll(path);
    QVERIFY2(saved.startsWith(QByteArray(kFile).left(QByteArray(kFile).indexOf("[VMC2]"))),
             saved.constData());
    QVERIFY2(saved.contains("baud=9600\nrapidX=10000\n"), saved.constData());
    const auto loaded = holecheck::LoadMachiningTimeSettings();
    QCOMPARE(loaded.machine, QString("VMC2"));
    QVERIFY2(loaded.problem.isEmpty(), qPrintable(loaded.problem));
    QCOMPARE(loaded.settings.rapidZ, 7500.5);
    QCOMPARE(loaded.settings.accelerationG, 0.3);
    QCOMPARE(holecheck::MachiningTimeMachines(), QStringList({"VMC1", "VMC2"}));
}

void MachiningTimeSettingsTest::withoutProfilesTheFirstValues()
{
    const auto none = holecheck::LoadMachiningTimeSettings();
    QVERIFY(none.machine.isEmpty());
    QVERIFY(none.problem.isEmpty());
    QCOMPARE(none.settings.rapidX, 10000.0);
    // A machine chosen before and gone since gives way to the first of the file.
    QVERIFY(WriteAll(shared::MachineProfilesPath(), kFile));
    QCOMPARE(holecheck::LoadMachiningTimeSettings().machine, QString("VMC1"));
}

QTEST_GUILESS_MAIN(MachiningTimeSettingsTest)
#include "MachiningTimeSettingsTest.moc"
