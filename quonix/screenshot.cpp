// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "quonix/CenterDrillWindow.h"

#include "shared/App.h"

// screenshot picture.png: saves a picture of Quonix's window as it opens.
int main(int argc, char** argv)
{
    return shared::TakeScreenshot<quonix::CenterDrillWindow>(argc, argv, QStringLiteral("Quonix"));
}
