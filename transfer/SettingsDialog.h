// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// The dialog 通信設定: the machine profiles of machines.ini, one machine at a time. "Machine"
// chooses it, "New" adds one, "Remove" takes one away and "MachineName" renames it; the other
// fields are the line settings of its section. OK writes the file with what changed and keeps
// every other line of it; a profile with a bad value shows why and is written only once the
// operator changes one of its fields.

#include "serial/Ini.h"
#include "serial/Profile.h"
#include "shared/Modal.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace transfer {

class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    // Reads the file at path; one that cannot be read is a message, and the dialog is then
    // not to be shown (readable() is false).
    SettingsDialog(const QString& path, shared::MessageBoxes& boxes, QWidget* parent = nullptr);
    bool readable() const { return m_readable; }

    void accept() override;

private:
    void createControls();
    void connectEvents();
    void showMachine();
    void keepShownMachine();
    void addMachine();
    void removeMachine();
    void renameMachine();
    serial::Profile shownProfile() const;
    void showProfile(const serial::Profile& profile);

    QString m_path;
    shared::MessageBoxes& m_boxes;
    serial::IniDocument m_file;
    bool m_readable = false;
    QString m_shown;             // the machine the fields show
    bool m_shownChanged = false; // by the operator since it was shown
    bool m_showing = false;      // fields being filled, not edited

    QComboBox* m_machine = nullptr;
    QLineEdit* m_name = nullptr;
    QLabel* m_problem = nullptr;
    QComboBox* m_port = nullptr;
    QComboBox* m_baud = nullptr;
    QComboBox* m_dataBits = nullptr;
    QComboBox* m_parity = nullptr;
    QComboBox* m_stopBits = nullptr;
    QComboBox* m_flow = nullptr;
    QSpinBox* m_leader = nullptr;
    QCheckBox* m_tvCheck = nullptr;
    QCheckBox* m_waitForDc1 = nullptr;
    QComboBox* m_receiveEnd = nullptr;
    QSpinBox* m_idleSeconds = nullptr;
};

} // namespace transfer
