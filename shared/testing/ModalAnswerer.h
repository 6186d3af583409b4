// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

#include <QFileDialog>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

// For end-to-end tests that run a window with its real dialogs under a real X server: answers
// each modal dialog while its event loop runs, as the operator would.
namespace shared::testing {

// Each file dialog that opens gets the next queued file name typed into its name field, then a
// click on its Open or Save button. Each message box is recorded and closed with OK; any other
// modal dialog is given to the next queued window answer. A file dialog without a queued answer,
// one that stays open after its answer, or any other modal window without a queued answer is
// recorded as unexpected and rejected, so that a test fails on its checks instead of hanging.
class ModalAnswerer : public QObject {
    Q_OBJECT

public:
    struct FileDialogSeen {
        QFileDialog::AcceptMode mode;
        QStringList fileTypes; // the entries of the file-type list, as shown
        QString defaultSuffix;
        QString typed;
        QString title;
        QString proposed; // the folder and the name in the name field as the dialog came up
    };
    struct MessageBoxSeen {
        QString text;
        QString title;
        QMessageBox::Icon icon;
    };

    ModalAnswerer();

    void answerFileDialog(const QString& fileName);
    // The next modal window that is neither a file dialog nor a message box is given to act,
    // which is to close it.
    void answerWindow(std::function<void(QDialog&)> act);

    QList<FileDialogSeen> fileDialogs() const { return m_fileDialogs; }
    QList<MessageBoxSeen> messageBoxes() const { return m_messageBoxes; }
    QStringList unexpected() const { return m_unexpected; }
    qsizetype pendingAnswers() const { return m_answers.size(); }

private:
    void look();
    void answer(QFileDialog& dialog);

    QTimer m_timer;
    QStringList m_answers;
    QList<std::function<void(QDialog&)>> m_windowAnswers;
    QList<FileDialogSeen> m_fileDialogs;
    QList<MessageBoxSeen> m_messageBoxes;
    QStringList m_unexpected;
    QPointer<QWidget> m_answered; // the dialog answered last, while it is still up
    int m_looksSinceAnswer = 0;
    int m_looksForFocus = 0;
};

} // namespace shared::testing
