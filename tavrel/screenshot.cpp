// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "tavrel/HoleMachiningWindow.h"

#include "shared/App.h"

// screenshot picture.png: saves a picture of Tavrel's window as it opens.
int main(int argc, char** argv)
{
    return shared::TakeScreenshot<tavrel::HoleMachiningWindow>(argc, argv,
                                                               QStringLiteral("Tavrel"));
}
