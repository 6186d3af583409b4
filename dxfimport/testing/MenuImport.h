// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

#include "shared/Form.h"

#include <QString>

// For the end-to-end tests of both programs under a real X server.
namespace dxfimport::testing {

// Chooses "DXF図面から穴位置を読み込む..." in the shown window's menu "ファイル" with the mouse,
// answers the real open dialog with path and the import window with OK, and checks what the
// operator saw: the dialog's file types, the window's title, no message box. Reports through Qt
// Test in the test function that calls it.
void ImportThroughTheMenu(const shared::Form& window, const QString& path);

} // namespace dxfimport::testing
