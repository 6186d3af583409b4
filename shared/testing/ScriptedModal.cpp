// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/testing/ScriptedModal.h"

#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTextDocumentFragment>

namespace shared::testing {

void ScriptedFileDialog::answer(const QString& fileName)
{
    m_answers.append(fileName);
}

void ScriptedFileDialog::setFilter(const QString& fileFilter)
{
    m_filter = fileFilter;
    m_calls.append({CallKind::SetFilter, fileFilter});
}

void ScriptedFileDialog::setDefaultExt(const QString& ext)
{
    m_defaultExt = ext;
    m_calls.append({CallKind::SetDefaultExt, ext});
}

void ScriptedFileDialog::suggestName(const QString& fileName)
{
    m_calls.append({CallKind::SuggestName, fileName});
}

QString ScriptedFileDialog::showOpen()
{
    return nextAnswer(CallKind::ShowOpen);
}

QString ScriptedFileDialog::showSave()
{
    return nextAnswer(CallKind::ShowSave);
}

QString ScriptedFileDialog::nextAnswer(CallKind kind)
{
    // Runs before the queue is read, so the hook can still queue the answer to this very show.
    if (whileShown)
        whileShown();
    QString answer;
    // qFail marks the test failed and returns, so the empty answer is still logged and given back.
    if (m_answers.isEmpty())
        QTest::qFail("the file dialog was shown without a scripted answer", __FILE__, __LINE__);
    else
        answer = m_answers.takeFirst();
    m_calls.append({kind, answer});
    return answer;
}

void ScriptedMessageBoxes::show(const QString& text, MessageStyle style, const QString& title)
{
    m_shown.append({text, style, title});
    if (whileShown)
        whileShown(m_shown.constLast());
}

bool ScriptedMessageBoxes::ask(const QString& text, const QString& title)
{
    show(text, kQuestionStyle, title);
    if (m_answers.isEmpty()) {
        QTest::qFail("a question was asked without a scripted answer", __FILE__, __LINE__);
        return false;
    }
    return m_answers.takeFirst();
}

void ScriptedMessageBoxes::showWindow(QDialog& window)
{
    QStringList lines;
    for (const QLabel* label : window.findChildren<QLabel*>())
        lines << (label->textFormat() == Qt::RichText
                      ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                      : label->text());
    m_shown.append({lines.join(u'\n'), kMessageOk, window.windowTitle()});
    if (whileWindowShown)
        whileWindowShown(window);
}

} // namespace shared::testing
