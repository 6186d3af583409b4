// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

// The transfer of a build without Qt SerialPort (a Windows build whose Qt cache lacks it): the
// menu items are there and say why they cannot work, and the command line's transfer fails.

#include "transfer/CommandLineTransfer.h"
#include "transfer/MachineMenu.h"

#include "shared/CommandLineMessage.h"

#include <QAction>
#include <QMenu>

namespace transfer {

namespace {

const QString kUnavailable =
    QStringLiteral("このプログラムはRS-232の通信（Qt SerialPort）なしで作られているため、"
                   "機械と送受信できません。");

} // namespace

void AddMachineItems(QMenu& fileMenu, QWidget& window, shared::FileDialog&,
                     shared::MessageBoxes& boxes, const shared::TextBox&, const QString&)
{
    fileMenu.addSeparator();
    const QStringList captions{QStringLiteral("機械へ送信..."),
                               QStringLiteral("ファイルを機械へ送信..."),
                               QStringLiteral("機械から受信..."), QStringLiteral("通信設定...")};
    const QStringList names{QStringLiteral("mnuSendBox"), QStringLiteral("mnuSendFile"),
                            QStringLiteral("mnuReceive"), QStringLiteral("mnuLineSettings")};
    for (qsizetype i = 0; i < captions.size(); ++i) {
        QAction* item = fileMenu.addAction(captions[i]);
        item->setObjectName(names[i]);
        QObject::connect(item, &QAction::triggered, &window,
                         [&boxes] { boxes.show(kUnavailable, shared::kMessageStop); });
    }
}

int RunCommandLineTransfer(const shared::CommandLine&)
{
    shared::ShowCommandLineError(kUnavailable);
    return 1;
}

} // namespace transfer
