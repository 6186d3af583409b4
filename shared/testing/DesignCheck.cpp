// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/testing/DesignCheck.h"

#include "shared/Appearance.h"
#include "shared/TextBox.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cstdlib>

namespace shared::testing {

namespace {

// The pixels the caption inks when laid out as a label of that width lays it out, unclipped.
QRect InkOf(const QString& caption, const QFont& font, int width)
{
    QImage image(width + 300, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, width, 300),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip, caption);
    painter.end();
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

void CheckColours(QWidget& widget, const DesignRow& row)
{
    // Pixels are looked up by widget coordinates, which match the picture only at a device pixel
    // ratio of 1.
    const QImage picture = widget.grab().toImage();
    const QPalette palette = widget.palette();
    if (auto* box = qobject_cast<TextBox*>(&widget)) {
        QVERIFY(row.back && row.fore);
        QCOMPARE(box->paper(), QColor(*row.back));
        QCOMPARE(box->color(), QColor(*row.fore));
        // The middle pixel shows the paper only while no text reaches it, so check a text box
        // before filling it.
        QCOMPARE(picture.pixelColor(widget.width() / 2, widget.height() / 2), box->paper());
    } else if (qobject_cast<QPushButton*>(&widget)) {
        // Inside the bevel, above the caption.
        QVERIFY(row.back);
        QCOMPARE(picture.pixelColor(widget.width() / 2, 4), QColor(*row.back));
        QCOMPARE(palette.color(QPalette::ButtonText),
                 row.fore ? QColor(*row.fore) : QColor(Qt::black));
    } else if (qobject_cast<QLineEdit*>(&widget) || qobject_cast<QComboBox*>(&widget)) {
        QWidget* field = &widget;
        // lineEdit() is null for a combo box that is not editable, so this branch needs an
        // editable one.
        if (auto* combo = qobject_cast<QComboBox*>(&widget))
            field = combo->lineEdit();
        // A row without a colour stands for the application's palette here, not for black as with
        // buttons and labels.
        const QPalette standard = QApplication::palette();
        // In the empty right part of the field.
        QCOMPARE(field->grab().toImage().pixelColor(field->width() - 3, field->height() / 2),
                 row.back ? QColor(*row.back) : standard.color(QPalette::Base));
        QCOMPARE(field->palette().color(QPalette::Text),
                 row.fore ? QColor(*row.fore) : standard.color(QPalette::Text));
    } else if (qobject_cast<QCheckBox*>(&widget)) {
        QVERIFY(row.back && row.fore);
        // The bottom right corner is away from the indicator and shows the ground behind the
        // caption.
        QCOMPARE(picture.pixelColor(widget.width() - 1, widget.height() - 1), QColor(*row.back));
        QCOMPARE(palette.color(QPalette::WindowText), QColor(*row.fore));
    } else {
        // Labels end up here: only the text colour is compared and row.back is not looked at. That
        // they are transparent is tested in CheckLabels.
        QCOMPARE(palette.color(QPalette::WindowText),
                 row.fore ? QColor(*row.fore) : QColor(Qt::black));
    }
}

} // namespace

void CheckControl(const Form& window, const DesignRow& row)
{
    auto& widget = window.control<QWidget>(row.name);

    QCOMPARE(widget.metaObject()->className(), row.className);
    QCOMPARE(widget.parentWidget(), window.centralWidget());
    const QRect place = TwipsToPixels(TwipsRect{row.left, row.top, row.width, row.height});
    const QFont font = widget.font();
    auto* label = qobject_cast<QLabel*>(&widget);
    if (label &&
        !CaptionShowsWhole(label->text(), DesignedFont({row.points, row.bold}), place.size())) {
        // Fitted to the chosen font: wider to the right, a smaller font, or both.
        QCOMPARE(widget.pos(), place.topLeft());
        QCOMPARE(widget.height(), place.height());
        QVERIFY(widget.width() >= place.width());
        QVERIFY(font.pointSizeF() <= row.points);
        QVERIFY(widget.width() > place.width() || font.pointSizeF() < row.points);
    } else {
        QCOMPARE(widget.geometry(), place);
        QCOMPARE(font.pointSizeF(), row.points);
    }

    QCOMPARE(font.family(), DesignFontFamily());
    QCOMPARE(font.bold(), row.bold);
    QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());
    QCOMPARE(QFontInfo(font).family(), DesignFontFamily());

    CheckColours(widget, row);
    if (auto* box = qobject_cast<TextBox*>(&widget)) {
        // From the start, before any text overflows: the vertical bar, and never the horizontal.
        QVERIFY(box->verticalScrollBar()->isVisibleTo(box));
        QVERIFY(!box->horizontalScrollBar()->isVisibleTo(box));
    }
}

void CheckWindowFrame(const Form& window, const QString& title, QSize clientPixels,
                      QPoint clientPlacePixels)
{
    QCOMPARE(window.windowTitle(), title);
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));

    QWidget* client = window.centralWidget();
    QCOMPARE(client->size(), clientPixels);
    QCOMPARE(client->mapToGlobal(QPoint(0, 0)), clientPlacePixels);
    QCOMPARE(window.menuBar()->geometry().bottom() + 1, client->y());
    QCOMPARE(client->grab().toImage().pixelColor(client->width() - 1, client->height() - 1),
             QColor(0xC0C0C0));

    const QImage icon = window.windowIcon().pixmap(32, 32).toImage();
    QCOMPARE(icon.size(), QSize(32, 32));
    QVERIFY(!icon.hasAlphaChannel());
    QCOMPARE(icon.pixelColor(0, 0), QColor(0xFFFF00));

    const QList<QAction*> menus = window.menuBar()->actions();
    QCOMPARE(menus.size(), 4);
    QMenu* file = menus.first()->menu();
    QVERIFY(file);
    QCOMPARE(file->objectName(), QStringLiteral("mnuFile"));
    QCOMPARE(file->title(), QStringLiteral("ファイル(&F)"));
    QStringList fileItems;
    for (const QAction* item : file->actions())
        fileItems << (item->isSeparator() ? QStringLiteral("-") : item->text());
    QCOMPARE(fileItems, QStringList({"DXF図面から穴位置を読み込む...", "-", "機械へ送信...",
                                     "ファイルを機械へ送信...", "機械から受信...", "通信設定..."}));
    QAction* import = file->actions().first();
    QCOMPARE(import->objectName(), QStringLiteral("mnuDxfImport"));
    QCOMPARE(import->text(), QStringLiteral("DXF図面から穴位置を読み込む..."));
    QCOMPARE(import->shortcut(), QKeySequence(QStringLiteral("F8")));
    QVERIFY(import->isEnabled() && import->isVisible());
    QMenu* edit = menus.at(1)->menu();
    QVERIFY(edit);
    QCOMPARE(edit->objectName(), QStringLiteral("mnuEdit"));
    const QList<QAction*> edits = edit->actions();
    const auto pattern = std::ranges::find_if(edits, [](const QAction* item) {
        return item->objectName() == QStringLiteral("mnuHolePattern");
    });
    QVERIFY(pattern != edits.end());
    QCOMPARE((*pattern)->text(), QStringLiteral("穴パターンを追加..."));
    QCOMPARE((*pattern)->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    QVERIFY((*pattern)->isEnabled() && (*pattern)->isVisible());
    QMenu* view = menus.at(2)->menu();
    QVERIFY(view);
    QCOMPARE(view->objectName(), QStringLiteral("mnuView"));
    QCOMPARE(view->title(), QStringLiteral("表示(&V)"));
    QCOMPARE(view->actions().size(), 1);
    QAction* check = view->actions().first();
    QCOMPARE(check->objectName(), QStringLiteral("mnuHoleCheck"));
    QCOMPARE(check->text(), QStringLiteral("穴位置の確認"));
    QCOMPARE(check->shortcut(), QKeySequence(QStringLiteral("F7")));
    QVERIFY(check->isEnabled() && check->isVisible());
    QMenu* help = menus.last()->menu();
    QVERIFY(help);
    QCOMPARE(help->objectName(), QStringLiteral("mnuhelp"));
    QCOMPARE(help->title(), QStringLiteral("ヘルプ"));
    QStringList items;
    for (QAction* item : help->actions()) {
        items << item->objectName() + u'=' + item->text();
        QVERIFY(item->isEnabled() && item->isVisible());
        QVERIFY(item->shortcut().isEmpty());
    }
    QCOMPARE(items, QStringList({"mnuA=使用方法", "mnuAbout=バ－ジョン情報"}));
}

void CheckLabels(const Form& window, qsizetype count)
{
    const QList<QLabel*> labels = window.centralWidget()->findChildren<QLabel*>();
    QCOMPARE(labels.size(), count);
    for (QLabel* label : labels) {
        QPixmap alone(label->size());
        alone.fill(Qt::magenta);
        label->render(&alone, {}, {}, QWidget::DrawChildren);
        QCOMPARE(alone.toImage().pixelColor(label->width() - 1, label->height() - 1),
                 QColor(Qt::magenta));
        const QString name = label->font().family() + u' ' + label->objectName();
        QVERIFY2(label->wordWrap(), qUtf8Printable(name));
        // Every line of the caption shows (a descender's last pixel row aside), no word runs past
        // the right edge, and no control hides any of it that the design does not lay over it.
        QVERIFY2(label->heightForWidth(label->width()) <= label->height() + 1,
                 qUtf8Printable(name));
        const QRect ink = InkOf(label->text(), label->font(), label->width());
        QVERIFY2(QRect(0, 0, label->width(), label->height() + 1).contains(ink),
                 qUtf8Printable(name));
        const auto& rows = window.design().controls;
        const QRect designed = TwipsToPixels(
            std::ranges::find(rows, label->objectName(), &ControlDesign::name)->place);
        for (const ControlDesign& other : rows) {
            const QRect place = TwipsToPixels(other.place);
            if (other.kind != ControlKind::Label && !place.intersects(designed))
                QVERIFY2(!place.intersects(ink.translated(label->pos())),
                         qUtf8Printable(name + QStringLiteral(" under ") + other.name));
        }
        QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }
}

void CheckLabelsWithEachFont(const std::function<std::unique_ptr<Form>()>& makeWindow,
                             qsizetype count)
{
    QStringList families;
    for (const QString& family : QFontDatabase::families())
        if (DesignFontCandidates().contains(family, Qt::CaseInsensitive))
            families << family;
    families << QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    const QString chosen = DesignFontFamily();
    for (const QString& family : families) {
        UseDesignFontFamily(family);
        const std::unique_ptr<Form> window = makeWindow();
        CheckLabels(*window, count);
    }
    UseDesignFontFamily(chosen);
}

void CheckFieldShowsText(QLineEdit& field)
{
    const QImage picture = field.grab().toImage();
    const int ground = qGray(field.palette().color(QPalette::Base).rgb());
    QRect ink;
    for (int y = 3; y < picture.height() - 3; ++y)
        for (int x = 3; x < picture.width() - 3; ++x)
            if (std::abs(qGray(picture.pixel(x, y)) - ground) > 96)
                ink |= QRect(x, y, 1, 1);
    const QString name = field.font().family() + u' ' + field.text();
    QVERIFY2(ink.width() >= 2 && ink.height() > 4, qUtf8Printable(name));
    QVERIFY2(std::abs(ink.center().y() - field.height() / 2) <= 3, qUtf8Printable(name));
}

QStringList AccessibleNames(const Form& window, const QString& name)
{
    QAccessibleInterface* face =
        QAccessible::queryAccessibleInterface(&window.control<QWidget>(name));
    // An empty list means that the control has no accessible interface at all. Otherwise the first
    // entry is its own name, even if empty, and label names start at index 1.
    if (!face)
        return {};
    QStringList told{face->text(QAccessible::Name)};
    for (const auto& [other, relation] : face->relations(QAccessible::Label))
        told << other->text(QAccessible::Name);
    return told;
}

void CheckHelpItem(const Form& window, const ScriptedMessageBoxes& boxes, const QString& item,
                   const QString& title, const QString& textHolds)
{
    // Counting from here lets one recorder serve several calls. The box must be recorded by the
    // time trigger() returns; a disabled action triggers nothing and fails the count.
    const qsizetype before = boxes.shown().size();
    auto* action = window.findChild<QAction*>(item);
    QVERIFY2(action, qUtf8Printable(item));
    action->trigger();
    QCOMPARE(boxes.shown().size(), before + 1);
    const ScriptedMessageBoxes::Shown shown = boxes.shown().constLast();
    QCOMPARE(shown.style, 0);
    QCOMPARE(shown.title, title);
    QVERIFY2(shown.text.contains(textHolds), qUtf8Printable(shown.text));
}

void CheckCovers(const Form& window, const QString& upper, const QString& label)
{
    auto& covering = window.control<QWidget>(upper);
    auto& covered = window.control<QLabel>(label);
    // Both widgets must be direct children of the client area, as their geometries are compared in
    // its coordinates. Rectangles that merely touch do not intersect.
    QVERIFY(covering.geometry().intersects(covered.geometry()));
    const QList<QWidget*> stack =
        window.centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Qt keeps child widgets in stacking order, the topmost last, and raise() moves a widget to
    // the end, so the higher index lies above.
    QVERIFY2(stack.indexOf(&covering) > stack.indexOf(&covered), qUtf8Printable(label));
}

} // namespace shared::testing
