// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/testing/FormDriver.h"

#include "shared/TextBox.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

namespace shared::testing {

QString TextOf(const Form& window, const QString& name)
{
    auto& widget = window.control<QWidget>(name);
    if (auto* box = qobject_cast<TextBox*>(&widget))
        return box->text();
    if (auto* edit = qobject_cast<QLineEdit*>(&widget))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(&widget))
        return combo->currentText();
    qFatal("%s has no text", qUtf8Printable(name));
}

void TypeKeys(QWidget* target, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\n') {
            QTest::keyClick(target, Qt::Key_Return);
        } else if (c.unicode() < 0x80) {
            QTest::keyClick(target, c.toLatin1());
        } else {
            // A character outside the basic plane takes two UTF-16 units and must arrive in one
            // event. With "a" and such a pair, i = 1 sends two units and moves on to 2, and the
            // loop ends at 3. A lone high surrogate at the end goes out as one unit, which keeps
            // sliced() in range.
            const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, text.sliced(i, length),
                                Qt::NoModifier);
            i += length - 1;
        }
    }
}

void Type(const Form& window, const QString& name, const QString& keys)
{
    auto& control = window.control<QWidget>(name);
    control.setFocus(Qt::OtherFocusReason);
    // The keys go where the focus went; without an active window (a real X server with no
    // window manager) nothing has the focus, and they go to the control's own field.
    QWidget* target = QApplication::focusWidget();
    if (!target || (target != &control && !control.isAncestorOf(target))) {
        auto* combo = qobject_cast<QComboBox*>(&control);
        target = combo ? combo->lineEdit() : &control;
    }
    // The text is emptied first and then grows key by key, so whatever listens to changes sees the
    // states in between.
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Delete);
    TypeKeys(target, keys);
}

void Click(const Form& window, const QString& button)
{
    // Clicks the middle of the button and returns only when its handler has, so a modal dialog
    // opened there must be closed by other means.
    QTest::mouseClick(&window.control<QPushButton>(button), Qt::LeftButton);
}

bool ChooseMenuItem(const Form& window, const QString& menuName, const QString& itemName)
{
    auto* menu = window.findChild<QMenu*>(menuName);
    // The action is found only if it is a QObject child of the menu; being listed in it is not
    // enough.
    auto* item = menu ? menu->findChild<QAction*>(itemName) : nullptr;
    if (!item)
        qFatal("no menu item %s in %s", qUtf8Printable(itemName), qUtf8Printable(menuName));
    QMenuBar* bar = window.menuBar();
    // Each click uses the coordinates of its own widget: the title's place in the bar, then the
    // item's place in the menu, a window of its own that must be exposed first.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    if (!QTest::qWaitForWindowExposed(menu))
        return false;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    return true;
}

QString OwnerOfFocus(const Form& window)
{
    const QWidget* client = window.centralWidget();
    // Climbs from the focused widget to the direct child of the client area: a field inside a
    // combo box yields the combo box. Focus in another window runs out of parents and yields
    // "(none)".
    for (const QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (w->parentWidget() == client)
            return w->objectName();
    }
    return QStringLiteral("(none)");
}

QStringList FocusWalk(const Form& window, qsizetype presses, bool forward)
{
    // Three presses give four names, the first from before any key. The list is shorter if the
    // focus gets lost on the way.
    QStringList owners{OwnerOfFocus(window)};
    for (qsizetype i = 0; i < presses; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            break;
        if (forward)
            QTest::keyClick(focus, Qt::Key_Tab);
        else
            QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
        owners << OwnerOfFocus(window);
    }
    return owners;
}

QList<QRect> ControlPlaces(const Form& window)
{
    QList<QRect> places;
    // Hidden controls are included, as findChildren does not look at visibility.
    for (const QWidget* control :
         window.centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        places << control->geometry();
    return places;
}

QByteArray ReadWholeFile(const QString& path)
{
    QFile file(path);
    // Opened without QIODevice::Text, so that CR LF pairs reach the comparison unchanged.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qUtf8Printable(path));
    return file.readAll();
}

QString Visible(QString text)
{
    // "a\r\nb" becomes "a<CR><LF>", a real line break and "b", so the output still reads line by
    // line.
    return text.replace(u'\r', QStringLiteral("<CR>")).replace(u'\n', QStringLiteral("<LF>\n"));
}

} // namespace shared::testing
