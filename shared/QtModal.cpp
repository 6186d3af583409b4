// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/QtModal.h"

#include <QDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace shared {

namespace {

// A Windows pattern list ("*.txt;*.nc", "*.*" for every file) in Qt's form.
QString QtPatterns(const QString& patterns)
{
    QStringList list = patterns.split(u';', Qt::SkipEmptyParts);
    for (QString& pattern : list) {
        pattern = pattern.trimmed();
        // To Qt, "*.*" matches only names with a dot in them; "*" takes in files without an
        // extension too.
        if (pattern == u"*.*")
            pattern = QStringLiteral("*");
    }
    return list.join(u' ');
}

// How wide a line of a message box may grow before it is broken, in full-width characters.
constexpr int kLineCharacters = 34;

// Shows text in box, broken into lines only where the text allows it, with the label wide enough
// for its widest line, so that Qt's own wrapping never cuts a word.
void SetText(QMessageBox& box, const QString& text)
{
    const QFontMetrics metrics(box.font());
    const QString shown =
        BreakAtPunctuation(text, metrics, metrics.horizontalAdvance(u'あ') * kLineCharacters);
    box.setText(shown);
    int widest = 0;
    for (const QString& line : shown.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        const QScreen* screen = box.screen();
        const int room = screen ? screen->availableGeometry().width() * 3 / 4 : widest;
        label->setMinimumWidth(std::min(widest + 2, room));
    }
}

// Qt sizes the side bar of its dialog for English names; "コンピューター" would show as "コン…".
void WidenSideBar(QFileDialog& dialog)
{
    auto* sideBar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    if (!sideBar)
        return;
    int widest = 0;
    for (int row = 0; row < sideBar->model()->rowCount(); ++row)
        widest = std::max(widest, sideBar->fontMetrics().horizontalAdvance(
                                      sideBar->model()->index(row, 0).data().toString()));
    // The icon, the gaps beside it, the frame and a scroll bar.
    sideBar->setMinimumWidth(widest + sideBar->iconSize().width() +
                             sideBar->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 24);
}

} // namespace

QString BreakAtPunctuation(const QString& text, const QFontMetrics& metrics, int width)
{
    static const QString kBreaksAfter = QStringLiteral("。、，．）」』：？！ 　");
    const auto withoutBlanks = [](QString line) {
        while (line.endsWith(u' ') || line.endsWith(u'　'))
            line.chop(1);
        return line;
    };
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        QString line;
        for (qsizetype from = 0, to = 0; from < paragraph.size(); from = to) {
            while (to < paragraph.size() && !kBreaksAfter.contains(paragraph[to]))
                ++to;
            to = std::min(to + 1, paragraph.size());
            const QString piece = paragraph.sliced(from, to - from);
            if (!line.isEmpty() && metrics.horizontalAdvance(line + withoutBlanks(piece)) > width) {
                lines << withoutBlanks(line);
                line.clear();
            }
            line += piece;
        }
        lines << line;
    }
    return lines.join(u'\n');
}

QStringList NameFiltersFromFileFilter(const QString& fileFilter)
{
    const QStringList parts = fileFilter.split(u'|');
    QStringList filters;
    // "A|*.txt;*.nc|B|*.*" gives "A (*.txt *.nc)" and "B (*)". A last description without a
    // pattern is dropped, and an empty string gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters.append(QStringLiteral("%1 (%2)").arg(parts[i], QtPatterns(parts[i + 1])));
    return filters;
}

QtFileDialog::QtFileDialog(QWidget* parent) : m_dialog(new QFileDialog(parent))
{
    m_dialog->setObjectName(QStringLiteral("CommonDialog1"));
    // Qt's own dialog: the same on every desktop, in Japanese, and drivable in tests.
    m_dialog->setOption(QFileDialog::DontUseNativeDialog);
    m_dialog->setOption(QFileDialog::HideNameFilterDetails);
    // An existing file is replaced without a question.
    m_dialog->setOption(QFileDialog::DontConfirmOverwrite);
}

QtFileDialog::~QtFileDialog()
{
    // The parent may have deleted the dialog already; the QPointer is null then, and the delete
    // does nothing.
    delete m_dialog;
}

void QtFileDialog::setFilter(const QString& fileFilter)
{
    m_dialog->setNameFilters(NameFiltersFromFileFilter(fileFilter));
}

void QtFileDialog::setDefaultExt(const QString& ext)
{
    m_dialog->setDefaultSuffix(ext);
}

void QtFileDialog::suggestName(const QString& fileName)
{
    m_dialog->selectFile(fileName);
}

QString QtFileDialog::showOpen()
{
    return run(false);
}

QString QtFileDialog::showSave()
{
    return run(true);
}

QFileDialog* QtFileDialog::dialog() const
{
    return m_dialog;
}

QString QtFileDialog::run(bool save)
{
    m_dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    m_dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    WidenSideBar(*m_dialog);
    if (m_dialog->exec() != QDialog::Accepted)
        return {};
    const QStringList files = m_dialog->selectedFiles();
    return files.isEmpty() ? QString() : files.constFirst();
}

QtMessageBoxes::QtMessageBoxes(QWidget* parent) : m_parent(parent) {}

void QtMessageBoxes::show(const QString& text, MessageStyle style, const QString& title)
{
    const QMessageBox::Icon icon =
        style == kMessageStop ? QMessageBox::Critical : QMessageBox::NoIcon;
    QMessageBox box(icon, title.isEmpty() ? QGuiApplication::applicationDisplayName() : title, {},
                    QMessageBox::Ok, m_parent);
    // File names may hold '<' or '&'.
    box.setTextFormat(Qt::PlainText);
    SetText(box, text);
    box.exec();
}

bool QtMessageBoxes::ask(const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::Question,
                    title.isEmpty() ? QGuiApplication::applicationDisplayName() : title, {},
                    QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setTextFormat(Qt::PlainText);
    SetText(box, text);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtMessageBoxes::showWindow(QDialog& window)
{
    window.exec();
}

} // namespace shared
