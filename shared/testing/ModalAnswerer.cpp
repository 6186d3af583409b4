// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/testing/ModalAnswerer.h"

#include "shared/testing/FormDriver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace shared::testing {

namespace {

constexpr int kLookMilliseconds = 20;
// How long a dialog may take, in looks (two seconds), to get the focus or to close on its answer.
constexpr int kPatience = 100;

QStringList FileTypesShown(const QFileDialog& dialog)
{
    QStringList shown;
    if (auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        for (int i = 0; i < types->count(); ++i)
            shown << types->itemText(i);
    }
    return shown;
}

} // namespace

ModalAnswerer::ModalAnswerer()
{
    m_timer.setInterval(kLookMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::look);
    m_timer.start();
}

void ModalAnswerer::answerFileDialog(const QString& fileName)
{
    m_answers.append(fileName);
}

void ModalAnswerer::answerWindow(std::function<void(QDialog&)> act)
{
    m_windowAnswers.append(std::move(act));
}

void ModalAnswerer::look()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
        m_answered.clear();
        return;
    }
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (modal == m_answered) {
        if (++m_looksSinceAnswer == kPatience) {
            m_unexpected << QStringLiteral("the file dialog stayed open after its answer");
            if (dialog)
                dialog->reject();
        }
        return;
    }
    if (auto* fileDialog = qobject_cast<QFileDialog*>(modal); fileDialog && !m_answers.isEmpty()) {
        // Typed into a dialog without the focus, a name does not replace the file selected in
        // the last use: the dialog keeps that selection and writes it back into the field.
        if (!fileDialog->isActiveWindow()) {
            if (++m_looksForFocus < kPatience) {
                fileDialog->activateWindow();
                return;
            }
            m_unexpected << QStringLiteral("the file dialog never got the focus");
        }
        m_looksForFocus = 0;
        answer(*fileDialog);
        return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->button(QMessageBox::Ok)) {
        m_messageBoxes.append({box->text(), box->windowTitle(), box->icon()});
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        return;
    }
    if (dialog && !m_windowAnswers.isEmpty()) {
        m_windowAnswers.takeFirst()(*dialog);
        return;
    }
    m_unexpected << QStringLiteral("unanswered ") + modal->metaObject()->className();
    if (dialog)
        dialog->reject();
    else
        modal->close();
}

void ModalAnswerer::answer(QFileDialog& dialog)
{
    const QString fileName = m_answers.takeFirst();
    auto* nameField = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    m_fileDialogs.append({dialog.acceptMode(), FileTypesShown(dialog), dialog.defaultSuffix(),
                          fileName, dialog.windowTitle(),
                          dialog.directory().filePath(nameField ? nameField->text() : QString())});
    // The window's one dialog comes back for the next use, perhaps before the next look.
    m_answered = &dialog;
    m_looksSinceAnswer = 0;
    connect(
        &dialog, &QDialog::finished, this, [this] { m_answered.clear(); },
        Qt::SingleShotConnection);

    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* accept = buttons ? buttons->button(dialog.acceptMode() == QFileDialog::AcceptSave
                                                        ? QDialogButtonBox::Save
                                                        : QDialogButtonBox::Open)
                                  : nullptr;
    if (!nameField || !accept) {
        m_unexpected << QStringLiteral("the file dialog has no name field or accept button");
        dialog.reject();
        return;
    }
    // A whole path to an existing file makes the dialog select that file in its list as the last
    // character is typed, and where the field has not the focus (wine never makes the dialog the
    // active window) the dialog writes the selected file's bare name over the path, which then
    // names a file in its own folder. As an operator would, the answer goes to the file's folder
    // first and types the name there.
    const QFileInfo typed(fileName);
    if (typed.isAbsolute())
        dialog.setDirectory(typed.absolutePath());
    nameField->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(nameField, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(nameField, Qt::Key_Delete);
    TypeKeys(nameField, typed.isAbsolute() ? typed.fileName() : fileName);
    // The dialog lists the folder in a thread and may pop up its completer at any time; a click
    // while the popup is up would only close the popup.
    if (QCompleter* completer = nameField->completer();
        completer && completer->popup()->isVisible())
        completer->popup()->hide();
    QTest::mouseClick(accept, Qt::LeftButton);
}

} // namespace shared::testing
