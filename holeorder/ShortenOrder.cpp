// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "holeorder/ShortenOrder.h"

#include "holecheck/MachiningTimeSettings.h"
#include "shared/Modal.h"
#include "shared/TextBox.h"
#include "shared/WaitCursor.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <future>
#include <new>
#include <optional>
#include <string>

namespace holeorder {

namespace {

const QString kTitle = QStringLiteral("穴の順序を短くする");

QString Millimetres(double millimetres)
{
    return QLocale(QLocale::English).toString(std::round(millimetres), 'f', 0);
}

// The small window that the work shows once it takes longer than a moment.
class WorkingWindow : public QDialog {
public:
    explicit WorkingWindow(QWidget* parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("shortenOrderWorking"));
        setWindowTitle(kTitle);
        auto* label = new QLabel(QStringLiteral("穴の順序を短くしています…"));
        auto* cancel = new QPushButton(QStringLiteral("中止"));
        cancel->setObjectName(QStringLiteral("shortenOrderCancel"));
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(cancel);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(label);
        layout->addLayout(buttons);
    }
};

// The reordering, or empty where memory ran out.
using Outcome = std::optional<Reordering>;

} // namespace

void ShortenOrder(shared::MessageBoxes& boxes, shared::TextBox& box, QWidget* parent,
                  std::chrono::milliseconds quietFor)
{
    const std::string text(box.utf8Text());
    // The rates of the machine in use, as the check window times the program.
    const nc::MachiningTimeSettings rates = holecheck::LoadMachiningTimeSettings().settings;
    std::atomic<bool> stop = false;
    WorkingWindow working(parent);
    QObject::connect(&working, &QDialog::rejected, [&stop] { stop = true; });
    std::future<Outcome> outcome;
    {
        const shared::WaitCursor wait;
        outcome = std::async(std::launch::async, [&]() -> Outcome {
            Outcome result;
            try {
                result = ShortenPositionOrder(text, rates, &stop);
            } catch (const std::bad_alloc&) {
            }
            // Posted, so that it also closes a window not yet shown; dropped with the window.
            QMetaObject::invokeMethod(&working, &QDialog::accept, Qt::QueuedConnection);
            return result;
        });
        if (outcome.wait_for(quietFor) != std::future_status::ready)
            boxes.showWindow(working);
        outcome.wait();
    }
    const Outcome result = outcome.get();
    if (stop)
        return;
    if (!result) {
        boxes.show(QStringLiteral("メモリが不足しているため、穴の順序を短くできませんでした。"),
                   shared::kMessageStop, kTitle);
        return;
    }
    if (!*result) {
        const NotAPosition& line = result->error();
        boxes.show(QStringLiteral("X,Y座標入力BOXの%1行目「%2」は X と Y だけの穴位置ではない"
                                  "ため、穴の順序を変えられません。")
                       .arg(line.line)
                       .arg(QString::fromStdString(line.text)),
                   shared::kMessageStop, kTitle);
        return;
    }
    const Reordered& reordered = **result;
    if (reordered.positions < 3) {
        boxes.show(QStringLiteral("穴の順序を変えるには、穴位置が3つ以上必要です。"),
                   shared::kMessageOk, kTitle);
        return;
    }
    // A list already in a shorter order than the one found stays as it is.
    if (reordered.afterMillimetres >= reordered.beforeMillimetres) {
        boxes.show(QStringLiteral("早送り %1 mm：これより短い順序は見つかりませんでした。")
                       .arg(Millimetres(reordered.beforeMillimetres)),
                   shared::kMessageOk, kTitle);
        return;
    }
    box.replaceAllAsOneEdit(QString::fromStdString(reordered.text));
    boxes.show(ShortenedMessage(reordered), shared::kMessageOk, kTitle);
}

QString ShortenedMessage(const Reordered& reordered)
{
    return QStringLiteral("早送り %1 mm → %2 mm、約 %3 短縮")
        .arg(Millimetres(reordered.beforeMillimetres), Millimetres(reordered.afterMillimetres),
             // Each axis at its own rate, a path shorter in mm can take a moment longer.
             QString::fromStdString(nc::DurationText(
                 std::max(0.0, reordered.beforeSeconds - reordered.afterSeconds))));
}

QAction& AddShortenOrderItem(QMenu& editMenu, QWidget& window, shared::MessageBoxes& boxes,
                             shared::TextBox& box)
{
    QAction* item = editMenu.addAction(kTitle);
    item->setObjectName(QStringLiteral("mnuShortenOrder"));
    item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    QObject::connect(item, &QAction::triggered, &window,
                     [&boxes, &box, &window] { ShortenOrder(boxes, box, &window); });
    return *item;
}

} // namespace holeorder
