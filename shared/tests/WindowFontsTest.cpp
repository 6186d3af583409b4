// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "quonix/CenterDrillWindow.h"
#include "shared/Appearance.h"
#include "shared/testing/DesignCheck.h"
#include "tavrel/HoleMachiningWindow.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QTest>

#include <QStandardPaths>

#include <functional>
#include <memory>

using MakeWindow = std::function<std::unique_ptr<shared::Form>()>;
Q_DECLARE_METATYPE(MakeWindow)

// Both windows with the font the start chooses on this machine, whichever that is: on Windows
// (under wine, in a prefix made as a new user's, fresh_wine_prefix_test.sh) also without the
// designs' font. Every combo box holds and shows its value, every one-line box with a value shows
// it, and no caption is cut.
class WindowFontsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void valuesAndCaptionsShow_data();
    void valuesAndCaptionsShow();
};

void WindowFontsTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    shared::ChooseDesignFont();
    qInfo("drawing with %s; the designs' font is %s", qUtf8Printable(shared::DesignFontFamily()),
          QFontDatabase::families().contains(QStringLiteral("ＭＳ Ｐゴシック")) ||
                  QFontDatabase::families().contains(QStringLiteral("MS PGothic"))
              ? "there"
              : "missing");
}

void WindowFontsTest::valuesAndCaptionsShow_data()
{
    QTest::addColumn<MakeWindow>("make");
    QTest::addColumn<qsizetype>("labels");

    QTest::newRow("Tavrel") << MakeWindow([] {
        return std::unique_ptr<shared::Form>(std::make_unique<tavrel::HoleMachiningWindow>());
    }) << qsizetype(21);
    QTest::newRow("Quonix") << MakeWindow([] {
        return std::unique_ptr<shared::Form>(std::make_unique<quonix::CenterDrillWindow>());
    }) << qsizetype(4);
}

void WindowFontsTest::valuesAndCaptionsShow()
{
    QFETCH(MakeWindow, make);
    QFETCH(qsizetype, labels);
    const std::unique_ptr<shared::Form> window = make();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    for (const shared::ControlDesign& row : window->design().controls) {
        if (row.caption.isEmpty())
            continue;
        if (row.kind == shared::ControlKind::ComboBox) {
            auto& combo = window->control<QComboBox>(row.name);
            QCOMPARE(combo.currentText(), row.caption);
            shared::testing::CheckFieldShowsText(*combo.lineEdit());
        } else if (row.kind == shared::ControlKind::TextBox) {
            shared::testing::CheckFieldShowsText(window->control<QLineEdit>(row.name));
        }
    }
    shared::testing::CheckLabels(*window, labels);
}

QTEST_MAIN(WindowFontsTest)
#include "WindowFontsTest.moc"
