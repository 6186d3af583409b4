// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/ToolWindow.h"

#include "shared/Form.h"
#include "shared/SettingsFolder.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace shared {

namespace {

// Restores the place on the first show, when the window manager takes a geometry as given, and
// keeps it at every hide: a window closed with its owner still goes through a hide.
class PlaceKeeper : public QObject {
public:
    PlaceKeeper(QWidget& window, QString key, QSize preferred)
        : QObject(&window), m_window(window), m_key(std::move(key)), m_preferred(preferred)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window) {
            if (event->type() == QEvent::Show && !m_placed) {
                m_placed = true;
                place();
            } else if (event->type() == QEvent::Hide && m_placed) {
                QSettings(WindowPlacesPath(), QSettings::IniFormat)
                    .setValue(m_key, m_window.saveGeometry());
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void place()
    {
        const QByteArray saved =
            QSettings(WindowPlacesPath(), QSettings::IniFormat).value(m_key).toByteArray();
        // restoreGeometry moves a place that lies off every screen now back onto one.
        if (!saved.isEmpty() && m_window.restoreGeometry(saved))
            return;
        const QWidget* owner =
            m_window.parentWidget() ? m_window.parentWidget()->window() : nullptr;
        QScreen* screen =
            owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        // The geometry is the inside of the window: its frame's title bar and borders fit too.
        const QRect inside = screen->availableGeometry().adjusted(8, 40, -8, -8);
        QRect rect(QPoint(),
                   m_preferred.boundedTo(inside.size()).expandedTo(m_window.minimumSize()));
        rect.moveCenter(inside.center());
        m_window.setGeometry(rect);
    }

    QWidget& m_window;
    QString m_key;
    QSize m_preferred;
    bool m_placed = false;
};

} // namespace

QString WindowPlacesPath()
{
    return SettingsFolder() + QStringLiteral("/windows.ini");
}

void SetUpToolWindow(QWidget& window, const QString& key, QSize preferred)
{
    window.setFont(DesignedFont(kFormFont));
    auto* close = new QAction(&window);
    close->setObjectName(QStringLiteral("closeWindow"));
    close->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
    close->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(close, &QAction::triggered, &window, &QWidget::close);
    window.addAction(close);
    new PlaceKeeper(window, key, preferred);
}

} // namespace shared
