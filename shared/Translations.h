// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

class QCoreApplication;

namespace shared {

// Installs Qt's own Japanese translations (qtbase_ja), whatever the system locale, so that the
// file dialog's buttons and labels are Japanese, and the few texts of the file dialog that
// qtbase_ja does not hold.
void InstallJapaneseTranslations(QCoreApplication& app);

} // namespace shared
