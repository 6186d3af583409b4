// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "pattern/testing/MenuPattern.h"

#include "pattern/HolePatternWindow.h"
#include "shared/testing/FormDriver.h"
#include "shared/testing/ModalAnswerer.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>

namespace pattern::testing {

void AddPatternThroughTheMenu(const shared::Form& window)
{
    QStandardPaths::setTestModeEnabled(true);
    QFile::remove(PatternSettingsPath());
    shared::testing::ModalAnswerer answerer;
    QString title;
    bool okOn = false;
    answerer.answerWindow([&](QDialog& dialog) {
        title = dialog.windowTitle();
        dialog.findChild<QTabWidget*>(QStringLiteral("patternKind"))->setCurrentIndex(0);
        auto* count = dialog.findChild<QLineEdit*>(QStringLiteral("circleCount"));
        count->selectAll();
        shared::testing::TypeKeys(count, QStringLiteral("４")); // typed with the input method on
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("okButton"));
        okOn = ok->isEnabled();
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QVERIFY(shared::testing::ChooseMenuItem(window, QStringLiteral("mnuEdit"),
                                            QStringLiteral("mnuHolePattern")));
    QVERIFY2(answerer.unexpected().isEmpty(), qUtf8Printable(answerer.unexpected().join(u'|')));
    QVERIFY(answerer.messageBoxes().isEmpty());
    QCOMPARE(answerer.pendingAnswers(), 0);
    QCOMPARE(title, QStringLiteral("穴パターン"));
    QVERIFY(okOn);
    QCOMPARE(shared::testing::TextOf(window, QStringLiteral("Text6")),
             QStringLiteral("X50.Y0.\r\nX0.Y50.\r\nX-50.Y0.\r\nX0.Y-50.\r\n"));
}

} // namespace pattern::testing
