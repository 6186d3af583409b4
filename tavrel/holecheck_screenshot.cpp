// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "tavrel/HoleMachiningWindow.h"

#include "holecheck/HoleCheckWindow.h"
#include "shared/App.h"
#include "shared/TextBox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

// holecheck_screenshot picture.png: saves a picture of Tavrel's check window "穴位置の確認" over
// the worked example (peck drilling with tool 1, rigid tapping with tool 2, at X50.Y-30. and
// X80.Y-30.) after an edit in the output box that left the points out of tool 1's second position.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    shared::SetUpApplication(app, QStringLiteral("Tavrel"));
    tavrel::HoleMachiningWindow window;
    const auto setText = [&](const char* name, const char* text) {
        window.control<QLineEdit>(QString::fromLatin1(name)).setText(QString::fromLatin1(text));
    };
    const auto setCombo = [&](const char* name, const char* text) {
        window.control<QComboBox>(QString::fromLatin1(name))
            .setCurrentText(QString::fromLatin1(text));
    };
    window.control<shared::TextBox>(QStringLiteral("Text6"))
        .setText(QStringLiteral("X50.Y-30.\r\nX80.Y-30.\r\n"));
    setCombo("Combo6", "G83");
    setText("Text14", "1000");
    setText("Text15", "3");
    setText("Text13", "-15");
    setText("Text5", "100");
    window.control<QCheckBox>(QStringLiteral("Check1")).setChecked(true);
    setCombo("Combo8", "G84");
    setCombo("Combo3", "M29");
    setText("Text22", "500");
    setText("Text23", "-12");
    setText("Text24", "625");
    window.control<QPushButton>(QStringLiteral("Command6")).click();
    auto& text1 = window.control<shared::TextBox>(QStringLiteral("Text1"));
    QString program = text1.text();
    program.replace(program.indexOf(QStringLiteral("X80.Y-30.")), 9, QStringLiteral("X80Y-30."));
    text1.setText(program);

    window.show();
    window.findChild<QAction*>(QStringLiteral("mnuHoleCheck"))->trigger();
    auto& check = *window.findChild<holecheck::HoleCheckWindow*>();
    while (check.isReading()) // away from this thread
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return shared::SaveWindowPicture(check, app.arguments());
}
