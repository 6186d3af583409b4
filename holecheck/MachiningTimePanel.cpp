// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "holecheck/MachiningTimePanel.h"

#include "shared/SettingsFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace holecheck {

namespace {

const QStringList kColumns = {QStringLiteral("工具"),     QStringLiteral("時間"),
                              QStringLiteral("切削"),     QStringLiteral("早送り"),
                              QStringLiteral("ドウェル"), QStringLiteral("工具交換"),
                              QStringLiteral("送り mm"),  QStringLiteral("早送り mm")};

QString Duration(double seconds)
{
    return QString::fromStdString(nc::DurationText(seconds));
}

// Whole millimetres, grouped as the operator reads them: "12,340".
QString Length(double millimetres)
{
    return QLocale(QLocale::English).toString(static_cast<qlonglong>(std::llround(millimetres)));
}

QString ToolName(const nc::ToolTime& tool, const nc::HoleReading& reading)
{
    return tool.tool == nc::kNoTool
               ? QStringLiteral("工具なし")
               : QStringLiteral("T") + QString::fromStdString(reading.tools[tool.tool]);
}

QDoubleSpinBox* Field(QWidget* parent, const char* name, double minimum, double maximum,
                      int decimals, const QString& suffix)
{
    auto* field = new QDoubleSpinBox(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setRange(minimum, maximum);
    field->setDecimals(decimals);
    field->setSuffix(suffix);
    return field;
}

} // namespace

MachiningTimePanel::MachiningTimePanel(QWidget* parent) : QWidget(parent)
{
    createControls();
    showProfile();
    setTime(nullptr, nullptr);
}

void MachiningTimePanel::createControls()
{
    m_table = new QTableWidget(0, static_cast<int>(kColumns.size()), this);
    m_table->setObjectName(QStringLiteral("machiningTime"));
    m_table->setAccessibleName(QStringLiteral("加工時間"));
    m_table->setHorizontalHeaderLabels(kColumns);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setMaximumHeight(130);
    m_notes = new QLabel(this);
    m_notes->setObjectName(QStringLiteral("machiningTimeNotes"));
    m_notes->setWordWrap(true);
    m_machine = new QLabel(this);
    m_machine->setObjectName(QStringLiteral("machiningTimeMachine"));
    m_machine->setWordWrap(true);
    m_settings = new QPushButton(QStringLiteral("設定..."), this);
    m_settings->setObjectName(QStringLiteral("machiningTimeSettings"));
    connect(m_settings, &QPushButton::clicked, this, &MachiningTimePanel::openSettings);

    auto* label = new QLabel(QStringLiteral("加工時間"), this);
    label->setBuddy(m_table);
    auto* machine = new QHBoxLayout;
    machine->addWidget(m_machine, 1);
    machine->addWidget(m_settings);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(m_table);
    layout->addWidget(m_notes);
    layout->addLayout(machine);
}

void MachiningTimePanel::setTime(const nc::MachiningTime* time, const nc::HoleReading* reading)
{
    m_table->setRowCount(0);
    m_feedWithoutRate = time && time->feedWithoutRate;
    if (time && reading) {
        const auto addRow = [&](const QString& name, const nc::ToolTime& tool) {
            const int row = m_table->rowCount();
            m_table->insertRow(row);
            const QStringList cells = {name,
                                       Duration(tool.seconds()),
                                       Duration(tool.feedSeconds),
                                       Duration(tool.rapidSeconds),
                                       Duration(tool.dwellSeconds),
                                       Duration(tool.toolChangeSeconds),
                                       Length(tool.feedMillimetres),
                                       Length(tool.rapidMillimetres)};
            for (int column = 0; column < cells.size(); ++column) {
                auto* item = new QTableWidgetItem(cells[column]);
                if (column > 0)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                m_table->setItem(row, column, item);
            }
        };
        for (const nc::ToolTime& tool : time->tools)
            addRow(ToolName(tool, *reading), tool);
        addRow(QStringLiteral("合計"), time->total);
        m_table->resizeColumnsToContents();
    }
    showProfile();
}

void MachiningTimePanel::loadProfile()
{
    m_profile = LoadMachiningTimeSettings();
    showProfile();
}

void MachiningTimePanel::showProfile()
{
    QStringList notes;
    notes << (m_profile.settings.accelerationG > 0
                  ? QStringLiteral("加減速（%1 G）を含みます。")
                        .arg(QLocale::c().toString(m_profile.settings.accelerationG))
                  : QStringLiteral("加減速は含みません"));
    notes << QStringLiteral("各軸の最初の移動、G28・G30・G53 の移動とその後の各軸の最初の移動、"
                            "工具交換の後の各軸の最初の移動は時間に含みません。");
    if (m_feedWithoutRate)
        notes << QStringLiteral("F の指定より前の送りは時間に含みません。");
    m_notes->setText(notes.join(u'\n'));
    const QString file = QFileInfo(shared::MachineProfilesPath()).fileName();
    QString machine =
        m_profile.machine.isEmpty()
            ? QStringLiteral("機械のプロファイルがないため、初めの値で計算しています。")
            : QStringLiteral("機械「%1」の速度で計算しています（%2）。")
                  .arg(m_profile.machine, file);
    if (!m_profile.problem.isEmpty())
        machine += u'\n' + m_profile.problem;
    m_machine->setText(machine);
}

void MachiningTimePanel::openSettings()
{
    auto* page = new MachiningTimeSettingsPage(m_profile, this);
    page->setAttribute(Qt::WA_DeleteOnClose);
    connect(page, &QDialog::accepted, this, [this, page] {
        m_profile = page->profile();
        showProfile();
        emit profileChanged();
    });
    page->open();
}

MachiningTimeSettingsPage::MachiningTimeSettingsPage(const MachiningTimeProfile& profile,
                                                     QWidget* parent)
    : QDialog(parent), m_profile(profile)
{
    setObjectName(QStringLiteral("MachiningTimeSettingsPage"));
    setWindowTitle(QStringLiteral("加工時間の設定"));
    createControls();
    showSettings(m_profile.settings);
}

void MachiningTimeSettingsPage::createControls()
{
    m_machine = new QComboBox(this);
    m_machine->setObjectName(QStringLiteral("machine"));
    // A name typed that the file does not hold yet becomes a machine of its own.
    m_machine->setEditable(true);
    m_machine->setInsertPolicy(QComboBox::NoInsert);
    m_machine->addItems(MachiningTimeMachines());
    m_machine->setCurrentText(m_profile.machine);
    connect(m_machine, &QComboBox::activated, this, &MachiningTimeSettingsPage::machineChosen);

    const QString perMinute = QStringLiteral(" mm/min");
    const QString mm = QStringLiteral(" mm");
    m_rapidX = Field(this, "rapidX", 1, 1e6, 0, perMinute);
    m_rapidY = Field(this, "rapidY", 1, 1e6, 0, perMinute);
    m_rapidZ = Field(this, "rapidZ", 1, 1e6, 0, perMinute);
    m_peckClearance = Field(this, "peckClearance", 0, 100, 3, mm);
    m_peckRetract = Field(this, "peckRetract", 0, 100, 3, mm);
    m_toolChange = Field(this, "toolChangeSeconds", 0, 3600, 1, QStringLiteral(" 秒"));
    m_firstToolChange = new QCheckBox(QStringLiteral("最初の工具交換も数える"), this);
    m_firstToolChange->setObjectName(QStringLiteral("firstToolChange"));
    m_acceleration = Field(this, "accelerationG", 0, 10, 2, QStringLiteral(" G"));
    m_acceleration->setSpecialValueText(QStringLiteral("なし（加減速を含まない）"));
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("problem"));
    m_problem->setWordWrap(true);
    m_problem->hide();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("機械"), m_machine);
    form->addRow(QStringLiteral("早送り X"), m_rapidX);
    form->addRow(QStringLiteral("早送り Y"), m_rapidY);
    form->addRow(QStringLiteral("早送り Z"), m_rapidZ);
    form->addRow(QStringLiteral("G83 の戻り量"), m_peckClearance);
    form->addRow(QStringLiteral("G73 の逃げ量"), m_peckRetract);
    form->addRow(QStringLiteral("工具交換時間"), m_toolChange);
    form->addRow(QString(), m_firstToolChange);
    form->addRow(QStringLiteral("加速度"), m_acceleration);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_problem);
    layout->addWidget(buttons);
}

void MachiningTimeSettingsPage::showSettings(const nc::MachiningTimeSettings& settings)
{
    m_rapidX->setValue(settings.rapidX);
    m_rapidY->setValue(settings.rapidY);
    m_rapidZ->setValue(settings.rapidZ);
    m_peckClearance->setValue(settings.peckClearance);
    m_peckRetract->setValue(settings.peckRetract);
    m_toolChange->setValue(settings.toolChangeSeconds);
    m_firstToolChange->setChecked(settings.firstToolChange);
    m_acceleration->setValue(settings.accelerationG);
}

void MachiningTimeSettingsPage::machineChosen()
{
    const MachiningTimeProfile chosen = LoadMachiningTime(m_machine->currentText().trimmed());
    showSettings(chosen.settings);
    m_problem->setText(chosen.problem);
    m_problem->setVisible(!chosen.problem.isEmpty());
}

void MachiningTimeSettingsPage::accept()
{
    MachiningTimeProfile profile;
    profile.machine = m_machine->currentText().trimmed();
    // The name is a section of the file: "[" or "]" in it would make another section.
    if (profile.machine.isEmpty() || profile.machine.contains(u'[') ||
        profile.machine.contains(u']')) {
        m_problem->setText(QStringLiteral("機械の名前を入れてください（[ と ] は使えません）。"
                                          "速度はその機械のプロファイルに保存されます。"));
        m_problem->show();
        return;
    }
    profile.settings = {m_rapidX->value(),
                        m_rapidY->value(),
                        m_rapidZ->value(),
                        m_peckClearance->value(),
                        m_peckRetract->value(),
                        m_toolChange->value(),
                        m_firstToolChange->isChecked(),
                        m_acceleration->value()};
    if (const auto saved = SaveMachiningTimeSettings(profile); !saved) {
        m_problem->setText(saved.error());
        m_problem->show();
        return;
    }
    m_profile = profile;
    QDialog::accept();
}

} // namespace holecheck
