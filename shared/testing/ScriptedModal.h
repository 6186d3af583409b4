// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

#include "shared/Modal.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Stand-ins for the file dialog and the message boxes, for window tests.
namespace shared::testing {

// Answers showOpen/showSave from a queue and records every call. A show without a queued answer
// is a test failure and answers as a cancel. whileShown, when set, runs while the dialog is "up",
// so that a test can change the file system under it.
class ScriptedFileDialog : public FileDialog {
public:
    enum class CallKind { SetFilter, SetDefaultExt, SuggestName, ShowOpen, ShowSave };
    struct Call {
        CallKind kind;
        QString value; // the filter or extension set, or the answer given
    };

    void answer(const QString& fileName); // queue one answer; an empty name is a cancel
    void cancel() { answer({}); }

    void setFilter(const QString& fileFilter) override;
    void setDefaultExt(const QString& ext) override;
    void suggestName(const QString& fileName) override;
    QString showOpen() override;
    QString showSave() override;

    QList<Call> calls() const { return m_calls; }
    QString filter() const { return m_filter; }         // as set last
    QString defaultExt() const { return m_defaultExt; } // as set last
    qsizetype pendingAnswers() const { return m_answers.size(); }
    std::function<void()> whileShown;

private:
    QString nextAnswer(CallKind kind);

    QStringList m_answers;
    QList<Call> m_calls;
    QString m_filter;
    QString m_defaultExt;
};

// Records each box shown; whileShown, when set, runs while the box is "up". A question is
// answered from a queue and recorded with the style kQuestionStyle; one without a queued answer
// is a test failure and answers No. A window is recorded as a box with OK: its title, and the
// text of its labels one per line; whileWindowShown, when set, gets it while it is "up".
class ScriptedMessageBoxes : public MessageBoxes {
public:
    struct Shown {
        QString text;
        MessageStyle style;
        QString title;
    };
    static constexpr MessageStyle kQuestionStyle = kMessageQuestion;

    void show(const QString& text, MessageStyle style, const QString& title = {}) override;
    bool ask(const QString& text, const QString& title = {}) override;
    void showWindow(QDialog& window) override;
    void answer(bool yes) { m_answers.append(yes); }

    QList<Shown> shown() const { return m_shown; }
    std::function<void(const Shown&)> whileShown;
    std::function<void(QDialog&)> whileWindowShown;

private:
    QList<Shown> m_shown;
    QList<bool> m_answers;
};

} // namespace shared::testing
