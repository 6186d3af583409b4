// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "dxfimport/testing/MenuImport.h"

#include "shared/testing/FormDriver.h"
#include "shared/testing/ModalAnswerer.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

namespace dxfimport::testing {

void ImportThroughTheMenu(const shared::Form& window, const QString& path)
{
    shared::testing::ModalAnswerer answerer;
    answerer.answerFileDialog(QDir::toNativeSeparators(path));
    QString title;
    answerer.answerWindow([&title](QDialog& import) {
        title = import.windowTitle();
        QTest::mouseClick(import.findChild<QPushButton*>(QStringLiteral("okButton")),
                          Qt::LeftButton);
    });
    QVERIFY(shared::testing::ChooseMenuItem(window, QStringLiteral("mnuFile"),
                                            QStringLiteral("mnuDxfImport")));
    QVERIFY2(answerer.unexpected().isEmpty(), qUtf8Printable(answerer.unexpected().join(u'|')));
    QVERIFY(answerer.messageBoxes().isEmpty());
    QCOMPARE(answerer.pendingAnswers(), 0);
    QCOMPARE(title, QFileInfo(path).fileName() + QStringLiteral(" - DXF図面から穴位置を読み込む"));
    QCOMPARE(answerer.fileDialogs().size(), 1);
    QCOMPARE(answerer.fileDialogs().first().mode, QFileDialog::AcceptOpen);
    QCOMPARE(answerer.fileDialogs().first().title, QStringLiteral("DXF図面を開く"));
    QCOMPARE(answerer.fileDialogs().first().fileTypes,
             QStringList({"DXF図面 (*.dxf)", "すべてのファイル (*.*)"}));
}

} // namespace dxfimport::testing
