// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// The machining time in the check window, below the legend: a row per tool in the order of the
// program and one for the whole ("合計"), each its time and its cutting, rapid, dwell and tool
// change time, with the feed and rapid path in mm; under them what the estimate leaves out and
// the machine whose rates it takes. "設定..." opens MachiningTimeSettingsPage, a small page of
// those rates; once it saves them, profileChanged tells the window to time the program again.

#include "holecheck/MachiningTimeSettings.h"
#include "nc/HoleCheck.h"
#include "nc/MachiningTime.h"

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace holecheck {

class MachiningTimePanel : public QWidget {
    Q_OBJECT

public:
    explicit MachiningTimePanel(QWidget* parent = nullptr);

    const MachiningTimeProfile& profile() const { return m_profile; }
    // Reads the profile in use (LoadMachiningTimeSettings); until then, the first values.
    void loadProfile();
    // The time of a reading, its tools named by it; nullptr shows none. Kept only while shown.
    void setTime(const nc::MachiningTime* time, const nc::HoleReading* reading);

signals:
    void profileChanged();

private:
    void createControls();
    void showProfile();
    void openSettings();

    MachiningTimeProfile m_profile;
    QTableWidget* m_table = nullptr;
    QLabel* m_notes = nullptr;
    QLabel* m_machine = nullptr;
    QPushButton* m_settings = nullptr;
    bool m_feedWithoutRate = false;
};

// The rates of one machine: its name chosen or typed (a new name makes its section), rapid X, Y
// and Z, the G83 clearance and G73 retract, the tool change and whether the first one counts,
// and the acceleration. OK saves them into the profiles' file and makes that machine the one in
// use; where the file cannot be written the page stays open and says why.
class MachiningTimeSettingsPage : public QDialog {
    Q_OBJECT

public:
    MachiningTimeSettingsPage(const MachiningTimeProfile& profile, QWidget* parent);

    const MachiningTimeProfile& profile() const { return m_profile; }
    void accept() override;

private:
    void createControls();
    void showSettings(const nc::MachiningTimeSettings& settings);
    void machineChosen();

    MachiningTimeProfile m_profile;
    QComboBox* m_machine = nullptr;
    QDoubleSpinBox* m_rapidX = nullptr;
    QDoubleSpinBox* m_rapidY = nullptr;
    QDoubleSpinBox* m_rapidZ = nullptr;
    QDoubleSpinBox* m_peckClearance = nullptr;
    QDoubleSpinBox* m_peckRetract = nullptr;
    QDoubleSpinBox* m_toolChange = nullptr;
    QCheckBox* m_firstToolChange = nullptr;
    QDoubleSpinBox* m_acceleration = nullptr;
    QLabel* m_problem = nullptr;
};

} // namespace holecheck
