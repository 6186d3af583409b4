// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "transfer/MachineMenu.h"

#include "shared/SettingsFolder.h"
#include "shared/TextBox.h"
#include "transfer/SettingsDialog.h"
#include "transfer/TransferWindow.h"

#include <QAction>
#include <QMenu>

namespace transfer {

namespace {

const QString kSendFilter =
    QStringLiteral("NCプログラム(*.nc;*.txt;*.dnc)|*.nc;*.txt;*.dnc|すべてのファイル(*.*)|*.*");

void Show(TransferWindow* window)
{
    window->show();
    window->raise();
}

void AddItem(QMenu& menu, QWidget& window, const QString& caption, const QString& name,
             std::function<void()> handler)
{
    QAction* item = menu.addAction(caption);
    item->setObjectName(name);
    QObject::connect(item, &QAction::triggered, &window, std::move(handler));
}

} // namespace

void AddMachineItems(QMenu& fileMenu, QWidget& window, shared::FileDialog& dialog,
                     shared::MessageBoxes& boxes, const shared::TextBox& box,
                     const QString& boxName)
{
    fileMenu.addSeparator();
    AddItem(fileMenu, window, QStringLiteral("機械へ送信..."), QStringLiteral("mnuSendBox"),
            [&window, &boxes, &box, boxName] {
                auto program = BoxProgram(boxName, box.text());
                if (!program) {
                    boxes.show(program.error(), shared::kMessageStop);
                    return;
                }
                Show(TransferWindow::forSending(boxName, std::move(*program), boxes, &window));
            });
    AddItem(fileMenu, window, QStringLiteral("ファイルを機械へ送信..."),
            QStringLiteral("mnuSendFile"), [&window, &dialog, &boxes] {
                dialog.setFilter(kSendFilter);
                const QString path = dialog.showOpen();
                if (path.isEmpty())
                    return;
                auto program = FileProgram(path);
                if (!program) {
                    boxes.show(program.error(), shared::kMessageStop);
                    return;
                }
                Show(TransferWindow::forSending(QStringLiteral("ファイル「%1」").arg(path),
                                                std::move(*program), boxes, &window));
            });
    AddItem(fileMenu, window, QStringLiteral("機械から受信..."), QStringLiteral("mnuReceive"),
            [&window, &dialog, &boxes] {
                Show(TransferWindow::forReceiving(&dialog, boxes, {}, &window));
            });
    AddItem(fileMenu, window, QStringLiteral("通信設定..."), QStringLiteral("mnuLineSettings"),
            [&window, &boxes] {
                SettingsDialog settings(shared::MachineProfilesPath(), boxes, &window);
                if (settings.readable())
                    settings.exec();
            });
}

} // namespace transfer
