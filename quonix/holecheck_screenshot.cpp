// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "quonix/CenterDrillWindow.h"

#include "holecheck/HoleCheckWindow.h"
#include "shared/App.h"
#include "shared/TextBox.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

// holecheck_screenshot picture.png: saves a picture of Quonix's check window "穴位置の確認" over
// the worked example, tool 3 at X50.Y-30. and X80.Y-30., with the second position typed without
// the decimal point of its X.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    shared::SetUpApplication(app, QStringLiteral("Quonix"));
    quonix::CenterDrillWindow window;
    window.control<shared::TextBox>(QStringLiteral("Text6"))
        .setText(QStringLiteral("X50.Y-30.\r\nX80Y-30.\r\n"));
    window.control<QComboBox>(QStringLiteral("Combo2")).setCurrentText(QStringLiteral("3"));
    window.control<QPushButton>(QStringLiteral("Command6")).click();

    window.show();
    window.findChild<QAction*>(QStringLiteral("mnuHoleCheck"))->trigger();
    auto& check = *window.findChild<holecheck::HoleCheckWindow*>();
    while (check.isReading()) // away from this thread
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return shared::SaveWindowPicture(check, app.arguments());
}
