// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "transfer/SettingsDialog.h"

#include "machines/MachineProfiles.h"
#include "transfer/Port.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <set>

namespace transfer {

namespace {

QComboBox* Combo(const QString& name, const QList<QPair<QString, int>>& items)
{
    auto* combo = new QComboBox;
    combo->setObjectName(name);
    for (const auto& [caption, value] : items)
        combo->addItem(caption, value);
    return combo;
}

void Choose(QComboBox& combo, int value)
{
    combo.setCurrentIndex(std::max(combo.findData(value), 0));
}

int Chosen(const QComboBox& combo)
{
    return combo.currentData().toInt();
}

// The profile of a section with every bad key left at its first value, so that mending one
// key keeps the others as they were written.
serial::Profile ReadableProfile(const serial::IniDocument& file, const std::string& section)
{
    std::set<std::string> bad;
    for (;;) {
        const auto profile = serial::ProfileFromKeys([&](std::string_view key) {
            return bad.contains(std::string(key)) ? std::nullopt : file.value(section, key);
        });
        if (profile)
            return *profile;
        bad.insert(profile.error().key);
    }
}

} // namespace

SettingsDialog::SettingsDialog(const QString& path, shared::MessageBoxes& boxes, QWidget* parent)
    : QDialog(parent), m_path(path), m_boxes(boxes)
{
    setObjectName(QStringLiteral("SettingsDialog"));
    setWindowTitle(QStringLiteral("通信設定"));
    const auto file = machines::ReadProfilesFile(path);
    if (!file) {
        m_boxes.show(file.error().message, shared::kMessageStop);
        return;
    }
    m_file = *file;
    m_readable = true;
    createControls();
    connectEvents();
    showMachine();
}

void SettingsDialog::createControls()
{
    m_machine = new QComboBox;
    m_machine->setObjectName(QStringLiteral("Machine"));
    m_machine->addItems(machines::MachineNames(m_file));
    auto* add = new QPushButton(QStringLiteral("新規"));
    add->setObjectName(QStringLiteral("New"));
    auto* remove = new QPushButton(QStringLiteral("削除"));
    remove->setObjectName(QStringLiteral("Remove"));
    connect(add, &QPushButton::clicked, this, &SettingsDialog::addMachine);
    connect(remove, &QPushButton::clicked, this, &SettingsDialog::removeMachine);
    auto* machineRow = new QHBoxLayout;
    machineRow->addWidget(m_machine, 1);
    machineRow->addWidget(add);
    machineRow->addWidget(remove);

    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("MachineName"));
    m_problem = new QLabel;
    m_problem->setObjectName(QStringLiteral("Problem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #C00000"));
    m_port = new QComboBox;
    m_port->setObjectName(QStringLiteral("Port"));
    m_port->setEditable(true);
    m_port->addItems(SystemPorts());
    QList<QPair<QString, int>> bauds;
    for (const int baud : serial::kBauds)
        bauds.append({QString::number(baud), baud});
    m_baud = Combo(QStringLiteral("Baud"), bauds);
    m_dataBits =
        Combo(QStringLiteral("DataBits"), {{QStringLiteral("7"), 7}, {QStringLiteral("8"), 8}});
    m_parity = Combo(QStringLiteral("Parity"),
                     {{QStringLiteral("なし"), int(serial::Parity::None)},
                      {QStringLiteral("偶数（even）"), int(serial::Parity::Even)},
                      {QStringLiteral("奇数（odd）"), int(serial::Parity::Odd)}});
    m_stopBits =
        Combo(QStringLiteral("StopBits"), {{QStringLiteral("1"), 1}, {QStringLiteral("2"), 2}});
    m_flow =
        Combo(QStringLiteral("Flow"), {{QStringLiteral("XON/XOFF"), int(serial::Flow::XonXoff)},
                                       {QStringLiteral("RTS/CTS"), int(serial::Flow::RtsCts)},
                                       {QStringLiteral("なし"), int(serial::Flow::None)}});
    m_leader = new QSpinBox;
    m_leader->setObjectName(QStringLiteral("Leader"));
    m_leader->setRange(0, serial::kMostLeader);
    m_tvCheck = new QCheckBox(QStringLiteral("文字数が奇数のブロックに空白を足す（TVチェック）"));
    m_tvCheck->setObjectName(QStringLiteral("TvCheck"));
    m_waitForDc1 = new QCheckBox(QStringLiteral("機械のDC1を待ってから送信する"));
    m_waitForDc1->setObjectName(QStringLiteral("WaitForDc1"));
    m_receiveEnd = Combo(QStringLiteral("ReceiveEnd"),
                         {{QStringLiteral("2 つ目の %"), int(serial::ReceiveEnd::Percent)},
                          {QStringLiteral("DC4"), int(serial::ReceiveEnd::Dc4)},
                          {QStringLiteral("無通信の秒数"), int(serial::ReceiveEnd::Idle)}});
    m_idleSeconds = new QSpinBox;
    m_idleSeconds->setObjectName(QStringLiteral("IdleSeconds"));
    m_idleSeconds->setRange(1, serial::kMostIdleSeconds);
    m_idleSeconds->setSuffix(QStringLiteral(" 秒"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("機械"), machineRow);
    form->addRow(QStringLiteral("名前"), m_name);
    form->addRow(m_problem);
    form->addRow(QStringLiteral("ポート"), m_port);
    form->addRow(QStringLiteral("ボーレート"), m_baud);
    form->addRow(QStringLiteral("データビット"), m_dataBits);
    form->addRow(QStringLiteral("パリティ"), m_parity);
    form->addRow(QStringLiteral("ストップビット"), m_stopBits);
    form->addRow(QStringLiteral("フロー制御"), m_flow);
    form->addRow(QStringLiteral("リーダー（NULの数）"), m_leader);
    form->addRow(m_tvCheck);
    form->addRow(m_waitForDc1);
    form->addRow(QStringLiteral("受信の終わり"), m_receiveEnd);
    form->addRow(QStringLiteral("無通信の秒数"), m_idleSeconds);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("Buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SettingsDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void SettingsDialog::connectEvents()
{
    const auto edited = [this] {
        if (!m_showing)
            m_shownChanged = true;
    };
    for (QComboBox* combo : {m_baud, m_dataBits, m_parity, m_stopBits, m_flow, m_receiveEnd})
        connect(combo, &QComboBox::currentIndexChanged, this, edited);
    connect(m_port, &QComboBox::currentTextChanged, this, edited);
    connect(m_leader, &QSpinBox::valueChanged, this, edited);
    connect(m_idleSeconds, &QSpinBox::valueChanged, this, edited);
    connect(m_tvCheck, &QCheckBox::toggled, this, edited);
    connect(m_waitForDc1, &QCheckBox::toggled, this, edited);
    connect(m_machine, &QComboBox::currentIndexChanged, this, [this] {
        if (m_showing)
            return;
        keepShownMachine();
        showMachine();
    });
    connect(m_name, &QLineEdit::editingFinished, this, &SettingsDialog::renameMachine);
}

void SettingsDialog::showMachine()
{
    m_showing = true;
    m_shown = m_machine->currentText();
    m_shownChanged = false;
    m_name->setText(m_shown);
    const bool any = !m_shown.isEmpty();
    for (QWidget* field : std::initializer_list<QWidget*>{
             m_name, m_port, m_baud, m_dataBits, m_parity, m_stopBits, m_flow, m_leader, m_tvCheck,
             m_waitForDc1, m_receiveEnd, m_idleSeconds})
        field->setEnabled(any);
    const auto profile = machines::LineProfile(m_file, m_shown, m_path);
    m_problem->setText(any && !profile ? profile.error() : QString());
    m_problem->setVisible(!m_problem->text().isEmpty());
    showProfile(ReadableProfile(m_file, m_shown.toStdString()));
    m_showing = false;
}

void SettingsDialog::showProfile(const serial::Profile& profile)
{
    m_port->setCurrentText(QString::fromStdString(profile.port));
    Choose(*m_baud, profile.baud);
    Choose(*m_dataBits, profile.dataBits);
    Choose(*m_parity, int(profile.parity));
    Choose(*m_stopBits, profile.stopBits);
    Choose(*m_flow, int(profile.flow));
    m_leader->setValue(profile.leader);
    m_tvCheck->setChecked(profile.tvCheck);
    m_waitForDc1->setChecked(profile.waitForDc1);
    Choose(*m_receiveEnd, int(profile.receiveEnd));
    m_idleSeconds->setValue(profile.idleSeconds);
}

serial::Profile SettingsDialog::shownProfile() const
{
    serial::Profile profile;
    profile.port = m_port->currentText().trimmed().toStdString();
    profile.baud = Chosen(*m_baud);
    profile.dataBits = Chosen(*m_dataBits);
    profile.parity = serial::Parity(Chosen(*m_parity));
    profile.stopBits = Chosen(*m_stopBits);
    profile.flow = serial::Flow(Chosen(*m_flow));
    profile.leader = m_leader->value();
    profile.tvCheck = m_tvCheck->isChecked();
    profile.waitForDc1 = m_waitForDc1->isChecked();
    profile.receiveEnd = serial::ReceiveEnd(Chosen(*m_receiveEnd));
    profile.idleSeconds = m_idleSeconds->value();
    return profile;
}

void SettingsDialog::keepShownMachine()
{
    renameMachine();
    if (!m_shown.isEmpty() && m_shownChanged)
        machines::SetLineProfile(m_file, m_shown, shownProfile());
    m_shownChanged = false;
}

void SettingsDialog::addMachine()
{
    keepShownMachine();
    QString name;
    for (int number = 1; name.isEmpty() || m_file.hasSection(name.toStdString()); ++number)
        name = QStringLiteral("機械%1").arg(number);
    machines::SetLineProfile(m_file, name, {});
    m_showing = true;
    m_machine->addItem(name);
    m_machine->setCurrentIndex(m_machine->count() - 1);
    m_showing = false;
    showMachine();
}

void SettingsDialog::removeMachine()
{
    if (m_shown.isEmpty() ||
        !m_boxes.ask(QStringLiteral("機械「%1」の設定を削除しますか？").arg(m_shown)))
        return;
    m_file.removeSection(m_shown.toStdString());
    m_showing = true;
    m_machine->removeItem(m_machine->currentIndex());
    m_showing = false;
    showMachine();
}

void SettingsDialog::renameMachine()
{
    const QString name = m_name->text().trimmed();
    if (m_shown.isEmpty() || name == m_shown)
        return;
    QString problem;
    if (name.isEmpty())
        problem = QStringLiteral("機械の名前が空です。");
    else if (name.contains(u'[') || name.contains(u']') || name.contains(u'\n'))
        problem = QStringLiteral("機械の名前に「[」と「]」は使えません。");
    else if (m_file.hasSection(name.toStdString()))
        problem = QStringLiteral("機械「%1」はすでにあります。").arg(name);
    if (!problem.isEmpty()) {
        m_boxes.show(problem, shared::kMessageStop);
        m_name->setText(m_shown);
        return;
    }
    m_file.renameSection(m_shown.toStdString(), name.toStdString());
    m_shown = name;
    m_showing = true;
    m_machine->setItemText(m_machine->currentIndex(), name);
    m_showing = false;
}

void SettingsDialog::accept()
{
    keepShownMachine();
    if (const auto written = machines::WriteProfilesFile(m_path, m_file); !written) {
        m_boxes.show(written.error().message, shared::kMessageStop);
        return;
    }
    QDialog::accept();
}

} // namespace transfer
