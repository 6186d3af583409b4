// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

#include "shared/Modal.h"

#include <QPointer>
#include <QStringList>

class QFileDialog;
class QFontMetrics;
class QWidget;

namespace shared {

// Qt's own (non-native) file dialog, kept for the life of the window so that its settings stay.
class QtFileDialog : public FileDialog {
public:
    explicit QtFileDialog(QWidget* parent);
    ~QtFileDialog() override;

    void setFilter(const QString& fileFilter) override;
    void setDefaultExt(const QString& ext) override;
    void suggestName(const QString& fileName) override;
    QString showOpen() override;
    QString showSave() override;

    // The dialog itself, for tests that drive it.
    QFileDialog* dialog() const;

private:
    QString run(bool save);

    QPointer<QFileDialog> m_dialog;
};

// "desc|pattern|desc|pattern" -> the name filters of a QFileDialog, one "desc (pattern)" each;
// the dialog shows only the descriptions.
QStringList NameFiltersFromFileFilter(const QString& fileFilter);

// The text as a message box shows it: each line wider than width broken only after "。", "、",
// a closing bracket, a full-width colon, question or exclamation mark, or at a blank, never
// inside a word ("でし／た。"); a piece without such a place stays whole. The blanks at a break go.
QString BreakAtPunctuation(const QString& text, const QFontMetrics& metrics, int width);

class QtMessageBoxes : public MessageBoxes {
public:
    explicit QtMessageBoxes(QWidget* parent);

    void show(const QString& text, MessageStyle style, const QString& title = {}) override;
    bool ask(const QString& text, const QString& title = {}) override;
    void showWindow(QDialog& window) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace shared
