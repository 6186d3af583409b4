// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "transfer/CommandLineTransfer.h"

#include "shared/QtModal.h"
#include "transfer/TransferWindow.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

namespace transfer {

int RunCommandLineTransfer(const shared::CommandLine& commandLine)
{
    shared::QtMessageBoxes boxes(nullptr);
    TransferWindow* window = nullptr;
    std::expected<std::string, QString> program;
    if (commandLine.transfer == shared::CommandLine::Transfer::Send) {
        program = FileProgram(commandLine.file);
        window = TransferWindow::forSending(
            QStringLiteral("ファイル「%1」").arg(QDir::toNativeSeparators(commandLine.file)),
            program.value_or(std::string()), boxes);
    } else {
        window = TransferWindow::forReceiving(nullptr, boxes, commandLine.file);
    }
    bool succeeded = false;
    QObject::connect(window, &TransferWindow::ended, window, [window, &succeeded](bool ok) {
        succeeded = ok;
        if (ok)
            QTimer::singleShot(0, window, &QWidget::close);
    });
    window->show();
    if (!program && commandLine.transfer == shared::CommandLine::Transfer::Send)
        window->showFailure(program.error());
    else
        window->start(commandLine.machine);
    if (!window->finished() || !succeeded)
        QApplication::exec();
    return succeeded ? 0 : 1;
}

} // namespace transfer
