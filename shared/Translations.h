#pragma once

class QCoreApplication;

namespace shared {

// Installs Qt's own Japanese translations (qtbase_ja), whatever the system locale, so that the
// file dialog's buttons and labels are Japanese.
void InstallJapaneseTranslations(QCoreApplication& app);

} // namespace shared
