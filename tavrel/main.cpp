// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "tavrel/HoleMachiningWindow.h"

#include "shared/App.h"
#include "transfer/CommandLineTransfer.h"

int main(int argc, char** argv)
{
    return shared::RunProgram<tavrel::HoleMachiningWindow>(
        argc, argv, QStringLiteral("Tavrel"), QStringLiteral("穴加工のNCプログラムを作成します。"),
        transfer::RunCommandLineTransfer);
}
