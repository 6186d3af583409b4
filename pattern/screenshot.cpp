// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "pattern/HolePatternWindow.h"

#include "shared/App.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTabWidget>

// pattern_screenshot picture.png: saves a picture of the window "穴パターン" with a bolt circle of
// eight holes on PCD 60 from 22.5° about the bore of a plate whose corner holes are in the box.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    shared::SetUpApplication(app, QStringLiteral("Tavrel"));
    // The fields as at first, whatever this machine remembers.
    QStandardPaths::setTestModeEnabled(true);
    QFile::remove(pattern::PatternSettingsPath());
    pattern::HolePatternWindow window("X10.Y10.\r\nX190.Y10.\r\nX190.Y110.\r\nX10.Y110.\r\n"
                                      "X100.Y60.\r\n");
    window.findChild<QTabWidget*>(QStringLiteral("patternKind"))->setCurrentIndex(0);
    const auto set = [&window](const char* name, const char* text) {
        window.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QString::fromUtf8(text));
    };
    set("circleCentreX", "100");
    set("circleCentreY", "60");
    set("circleSize", "60");
    set("circleCount", "8");
    set("circleStart", "22.5");
    window.resize(1000, 560);
    return shared::SaveWindowPicture(window, app.arguments());
}
