// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "PtyPair.h"

#include "shared/QtModal.h"
#include "shared/SettingsFolder.h"
#include "transfer/TransferWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using transfer::TransferWindow;
using transfer::testing::PtyPair;
using transfer::testing::SimulatedControl;

// A punch-out saved through the real save dialog on a real X server: the operator only presses
// 保存 on the name the dialog offers.
class SaveDialogTest : public QObject {
    Q_OBJECT

private slots:
    void punchOutIsSavedUnderItsNumber();
};

void SaveDialogTest::punchOutIsSavedUnderItsNumber()
{
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    PtyPair line;
    QVERIFY(line.ready());
    SimulatedControl control(line.controlEnd(), {});
    QVERIFY(control.opened());
    const QString profiles = shared::MachineProfilesPath();
    QVERIFY(QDir().mkpath(QFileInfo(profiles).absolutePath()));
    QFile file(profiles);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[MC1]\nport=" + line.programEnd().toUtf8() + "\nbaud=9600\n");
    file.close();

    QWidget main;
    main.show();
    shared::QtFileDialog dialog(&main);
    dialog.dialog()->setDirectory(folder.path());
    shared::QtMessageBoxes boxes(&main);
    std::unique_ptr<TransferWindow> window(TransferWindow::forReceiving(&dialog, boxes, {}, &main));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    QString offered;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        QFileDialog* shown = dialog.dialog();
        if (!shown->isVisible())
            return;
        auto* name = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        offered = name->text();
        QTest::keyClick(name, Qt::Key_Return);
    });
    answer.start(50);
    QVERIFY(window->start(QStringLiteral("MC1")));
    QSignalSpy ended(window.get(), &TransferWindow::ended);
    control.send("\x12%\nO1234\nG81X1.Y2.\nM30\n%\x14");
    QVERIFY(ended.wait(10000));
    QCOMPARE(offered, QStringLiteral("O1234.nc"));
    QVERIFY(window->succeeded());
    QFile saved(folder.filePath("O1234.nc"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("%\r\nO1234\r\nG81X1.Y2.\r\nM30\r\n%\r\n"));
    QFile::remove(profiles);
}

QTEST_MAIN(SaveDialogTest)
#include "SaveDialogTest.moc"
