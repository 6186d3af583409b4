// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

#include "shared/Form.h"

// For the end-to-end tests of both programs under a real X server.
namespace pattern::testing {

// Chooses "穴パターンを追加..." in the shown window's menu "編集" with the mouse, types a bolt
// circle of four holes on PCD 100 into the real window "穴パターン" and answers it with OK, and
// checks what the operator saw: the window's title, no message box, and the four holes' lines as
// all that the position box Text6 then holds. The settings are Qt's test ones, emptied first.
// Reports through Qt Test in the test function that calls it.
void AddPatternThroughTheMenu(const shared::Form& window);

} // namespace pattern::testing
