// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// The transfer window: one program sent to a machine, or one received from it, beside the
// main window and never holding its event loop.
//
// The machine is chosen in "Machine" (the profiles of machines.ini) and "Start" begins; the
// window then shows what goes or came (bytes and blocks of all, the N or O number last sent),
// the time so far and, when sending, the time left at the line rate, and the state: 送信中,
// 機械待ち with the time held while the control holds the line, 受信中, 完了, 中止, or the
// reason of a failure. "中止" stops at once. A received program is saved through the window's
// save dialog with its O number as the suggested name, or to the file named on the command line;
// one that ended early is saved only when the operator asks for what came.

#include "serial/Profile.h"
#include "serial/SendStream.h"
#include "shared/Modal.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <expected>
#include <memory>
#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;

namespace transfer {

class Session;
class SendSession;
class ReceiveSession;

enum class Direction { Send, Receive };

class TransferWindow : public QWidget {
    Q_OBJECT

public:
    // Sends the program saved as savedText (code page 932, CR LF) in the machine's framing;
    // what names it for the operator, "簡易BOX" or "ファイル「…」".
    static TransferWindow* forSending(const QString& what, std::string savedText,
                                      shared::MessageBoxes& boxes, QWidget* parent = nullptr);
    // Receives into the save dialog's choice, or into saveTo when it is given.
    static TransferWindow* forReceiving(shared::FileDialog* dialog, shared::MessageBoxes& boxes,
                                        const QString& saveTo = {}, QWidget* parent = nullptr);
    ~TransferWindow() override;

    // Chooses the machine and starts, as "Start" does; false for a machine that is not there.
    bool start(const QString& machine);
    // Shows why nothing can be sent, as a failure of the transfer does.
    void showFailure(const QString& reason);
    // True once the transfer ended with the program sent, or received and saved.
    bool succeeded() const { return m_succeeded; }
    bool finished() const;

signals:
    void ended(bool succeeded);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TransferWindow(Direction direction, const QString& what, std::string savedText,
                   shared::FileDialog* dialog, shared::MessageBoxes& boxes, QWidget* parent);
    void createControls();
    void connectEvents();
    void startChosen();
    void refresh();
    void onEnded();
    void saveReceived();
    QString stateText() const;

    Direction m_direction;
    QString m_what;
    std::string m_savedText;
    shared::FileDialog* m_dialog;
    shared::MessageBoxes& m_boxes;
    QString m_saveTo;
    std::unique_ptr<Session> m_session;
    SendSession* m_sender = nullptr;
    ReceiveSession* m_receiver = nullptr;
    QTimer m_refresh;
    bool m_succeeded = false;

    QComboBox* m_machineList = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;
    QLabel* m_bytes = nullptr;
    QLabel* m_blocks = nullptr;
    QLabel* m_lastNumber = nullptr;
    QLabel* m_elapsed = nullptr;
    QLabel* m_left = nullptr;
    QLabel* m_state = nullptr;
};

// Clock time as the window shows it: 75.4 -> "1:15", 3725 -> "1:02:05".
QString ClockText(double seconds);

// The saved text of a box, CR LF and all, or the refusal of its first character that a 7-bit
// line cannot carry, with its line.
std::expected<std::string, QString> BoxProgram(const QString& boxName, const QString& boxText);
// The bytes of a program file, or why they cannot be sent: the file cannot be read, or holds a
// byte that a 7-bit line cannot carry (named with its line and character).
std::expected<std::string, QString> FileProgram(const QString& path);

} // namespace transfer
