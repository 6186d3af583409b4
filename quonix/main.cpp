// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "quonix/CenterDrillWindow.h"

#include "shared/App.h"
#include "transfer/CommandLineTransfer.h"

int main(int argc, char** argv)
{
    return shared::RunProgram<quonix::CenterDrillWindow>(
        argc, argv, QStringLiteral("Quonix"),
        QStringLiteral("センタードリル加工のNCプログラムを作成します。"),
        transfer::RunCommandLineTransfer);
}
