// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "transfer/TransferWindow.h"

#include "machines/MachineProfiles.h"
#include "shared/Cp932.h"
#include "shared/Operations.h"
#include "shared/SettingsFolder.h"
#include "shared/TextFiles.h"
#include "transfer/Session.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace transfer {

namespace {

constexpr int kRefreshMs = 200;

const QString kCancelled = QStringLiteral(
    "中止しました。機械側は受信の途中で止まっています。機械をリセットしてください。");

QLabel* AddRow(QFormLayout& form, const QString& caption, const QString& name)
{
    auto* value = new QLabel;
    value->setObjectName(name);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form.addRow(caption, value);
    return value;
}

QString OfAll(std::size_t done, std::size_t all, const QString& unit)
{
    return QStringLiteral("%1 / %2 %3").arg(done).arg(all).arg(unit);
}

// The punched-out record as the box text that "保存" writes: CR LF line ends, code page 932.
QString SavedText(const std::string& received)
{
    QString text = shared::DecodeCp932(QByteArrayView(received.data(), qsizetype(received.size())));
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

QString NonAsciiMessage(const QString& what, std::size_t line, const QString& character)
{
    return QStringLiteral("%1の%2行目の文字「%3」はISOコード（7ビット）で送れないため、"
                          "何も送信しませんでした。\n機械へ送れるのは半角の英数字と記号だけです。"
                          "その文字を書き換えてから送信してください。")
        .arg(what, QString::number(line), character);
}

QString NonAsciiMessage(const QString& what, std::string_view savedText, serial::NonAsciiByte at)
{
    std::size_t lineStart = 0;
    for (std::size_t line = 1; line < at.line; ++line)
        lineStart = savedText.find('\n', lineStart) + 1;
    // A character of code page 932 is one or two bytes.
    const std::string_view bytes = savedText.substr(lineStart + at.column, 2);
    return NonAsciiMessage(
        what, at.line,
        shared::DecodeCp932(QByteArrayView(bytes.data(), qsizetype(bytes.size()))).left(1));
}

} // namespace

QString ClockText(double seconds)
{
    const auto whole = static_cast<long long>(std::floor(std::max(seconds, 0.0)));
    if (whole >= 3600)
        return QString::asprintf("%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    return QString::asprintf("%lld:%02lld", whole / 60, whole % 60);
}

std::expected<std::string, QString> BoxProgram(const QString& boxName, const QString& boxText)
{
    std::size_t line = 1;
    for (qsizetype i = 0; i < boxText.size(); ++i) {
        if (boxText[i] == u'\n')
            ++line;
        if (boxText[i].unicode() > 0x7F)
            return std::unexpected(NonAsciiMessage(
                boxName, line, boxText.mid(i, boxText[i].isHighSurrogate() ? 2 : 1)));
    }
    // As "保存" writes it: the text and one CR LF.
    return boxText.toLatin1().toStdString() + "\r\n";
}

std::expected<std::string, QString> FileProgram(const QString& path)
{
    auto bytes = shared::ReadFileBytes(path, shared::kMaxCoordinateFileBytes);
    if (!bytes)
        return std::unexpected(bytes.error().message);
    if (const auto stream = serial::SendStream(*bytes, {}); !stream)
        return std::unexpected(
            NonAsciiMessage(QStringLiteral("ファイル「%1」").arg(QDir::toNativeSeparators(path)),
                            *bytes, stream.error()));
    return std::move(*bytes);
}

TransferWindow* TransferWindow::forSending(const QString& what, std::string savedText,
                                           shared::MessageBoxes& boxes, QWidget* parent)
{
    return new TransferWindow(Direction::Send, what, std::move(savedText), nullptr, boxes, parent);
}

TransferWindow* TransferWindow::forReceiving(shared::FileDialog* dialog,
                                             shared::MessageBoxes& boxes, const QString& saveTo,
                                             QWidget* parent)
{
    return new TransferWindow(Direction::Receive, saveTo, {}, dialog, boxes, parent);
}

TransferWindow::TransferWindow(Direction direction, const QString& what, std::string savedText,
                               shared::FileDialog* dialog, shared::MessageBoxes& boxes,
                               QWidget* parent)
    : QWidget(parent, Qt::Window), m_direction(direction), m_what(what),
      m_savedText(std::move(savedText)), m_dialog(dialog), m_boxes(boxes),
      m_saveTo(direction == Direction::Receive ? what : QString())
{
    setObjectName(QStringLiteral("TransferWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(direction == Direction::Send ? QStringLiteral("機械へ送信")
                                                : QStringLiteral("機械から受信"));
    createControls();
    connectEvents();
    refresh();
}

TransferWindow::~TransferWindow()
{
    if (m_session)
        m_session->cancel();
}

void TransferWindow::createControls()
{
    auto* form = new QFormLayout;
    m_machineList = new QComboBox;
    m_machineList->setObjectName(QStringLiteral("Machine"));
    m_machineList->addItems(machines::MachineNames());
    form->addRow(QStringLiteral("機械"), m_machineList);
    const bool sending = m_direction == Direction::Send;
    if (sending || !m_what.isEmpty()) {
        auto* what =
            AddRow(*form, sending ? QStringLiteral("送信するもの") : QStringLiteral("保存先"),
                   QStringLiteral("What"));
        what->setText(sending ? m_what : QDir::toNativeSeparators(m_what));
    }
    m_bytes = AddRow(*form, QStringLiteral("バイト"), QStringLiteral("Bytes"));
    m_blocks = AddRow(*form, QStringLiteral("ブロック"), QStringLiteral("Blocks"));
    m_lastNumber = AddRow(
        *form, sending ? QStringLiteral("最後に送った番号") : QStringLiteral("最後に受けた番号"),
        QStringLiteral("LastNumber"));
    m_elapsed = AddRow(*form, QStringLiteral("経過時間"), QStringLiteral("Elapsed"));
    if (sending)
        m_left = AddRow(*form, QStringLiteral("残り時間"), QStringLiteral("Left"));
    m_state = AddRow(*form, QStringLiteral("状態"), QStringLiteral("State"));
    m_state->setWordWrap(true);
    m_state->setMinimumWidth(360);

    m_start = new QPushButton(sending ? QStringLiteral("送信") : QStringLiteral("受信"));
    m_start->setObjectName(QStringLiteral("Start"));
    m_cancel = new QPushButton(QStringLiteral("中止"));
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    m_cancel->setEnabled(false);
    m_close = new QPushButton(QStringLiteral("閉じる"));
    m_close->setObjectName(QStringLiteral("Close"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_start);
    buttons->addWidget(m_cancel);
    if (!sending && m_saveTo.isEmpty()) {
        m_save = new QPushButton(QStringLiteral("保存..."));
        m_save->setObjectName(QStringLiteral("Save"));
        m_save->setEnabled(false);
        buttons->addWidget(m_save);
    }
    buttons->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    if (m_machineList->count() == 0)
        m_start->setEnabled(false);
}

void TransferWindow::connectEvents()
{
    connect(m_start, &QPushButton::clicked, this, &TransferWindow::startChosen);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_session)
            m_session->cancel();
    });
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    if (m_save)
        connect(m_save, &QPushButton::clicked, this, &TransferWindow::saveReceived);
    m_refresh.setInterval(kRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &TransferWindow::refresh);
}

bool TransferWindow::finished() const
{
    return m_session && m_session->finished();
}

bool TransferWindow::start(const QString& machine)
{
    const int index = m_machineList->findText(machine);
    if (index < 0) {
        // The file may be unreadable, which is then the reason.
        const QString path = shared::MachineProfilesPath();
        const auto file = machines::ReadProfilesFile(path);
        showFailure(file ? QStringLiteral("ファイル「%1」に機械「%2」の通信設定がありません。")
                               .arg(QDir::toNativeSeparators(path), machine)
                         : file.error().message);
        return false;
    }
    m_machineList->setCurrentIndex(index);
    startChosen();
    return true;
}

void TransferWindow::startChosen()
{
    if (m_session)
        return;
    const QString machine = m_machineList->currentText();
    const QString path = shared::MachineProfilesPath();
    const auto file = machines::ReadProfilesFile(path);
    if (!file) {
        showFailure(file.error().message);
        return;
    }
    const auto profile = machines::LineProfile(*file, machine, path);
    if (!profile) {
        showFailure(profile.error());
        return;
    }
    const QString port = QString::fromStdString(profile->port);
    if (m_direction == Direction::Send) {
        auto stream = serial::SendStream(m_savedText, {profile->leader, profile->tvCheck});
        if (!stream) {
            showFailure(NonAsciiMessage(m_what, m_savedText, stream.error()));
            return;
        }
        m_session = std::make_unique<SendSession>(port, *profile, std::move(*stream));
        m_sender = static_cast<SendSession*>(m_session.get());
    } else {
        m_session = std::make_unique<ReceiveSession>(port, *profile);
        m_receiver = static_cast<ReceiveSession*>(m_session.get());
    }
    connect(m_session.get(), &Session::ended, this, &TransferWindow::onEnded);
    m_machineList->setEnabled(false);
    m_start->setEnabled(false);
    m_cancel->setEnabled(true);
    m_refresh.start();
    m_session->start();
    refresh();
}

void TransferWindow::showFailure(const QString& reason)
{
    m_start->setEnabled(m_session == nullptr && !m_savedText.empty());
    m_state->setText(reason);
    m_succeeded = false;
    emit ended(false);
}

QString TransferWindow::stateText() const
{
    if (!m_session)
        return m_direction == Direction::Send
                   ? QStringLiteral("機械を選んで「送信」を押してください。")
                   : QStringLiteral("機械を選んで「受信」を押してください。");
    switch (m_session->state()) {
    case State::Idle:
        return {};
    case State::Waiting:
        return m_sender && m_sender->heldSeconds() > 0
                   ? QStringLiteral("機械待ち (%1)").arg(ClockText(m_sender->heldSeconds()))
                   : QStringLiteral("機械待ち");
    case State::Sending:
        return QStringLiteral("送信中");
    case State::Receiving:
        return m_receiver && m_receiver->reception().begun() ? QStringLiteral("受信中")
                                                             : QStringLiteral("受信待ち");
    case State::Done:
        return QStringLiteral("完了");
    case State::Cancelled:
        return QStringLiteral("中止\n") + kCancelled;
    case State::Failed:
    case State::EndedEarly:
        break;
    }
    return m_session->failure();
}

void TransferWindow::refresh()
{
    if (m_sender) {
        m_bytes->setText(
            OfAll(m_sender->sentBytes(), m_sender->totalBytes(), QStringLiteral("バイト")));
        m_blocks->setText(
            OfAll(m_sender->sentBlocks(), m_sender->totalBlocks(), QStringLiteral("ブロック")));
        m_lastNumber->setText(m_sender->lastNumber());
        m_left->setText(ClockText(m_sender->finished() ? 0 : m_sender->leftSeconds()));
    } else if (m_receiver) {
        m_bytes->setText(QStringLiteral("%1 バイト").arg(m_receiver->receivedBytes()));
        m_blocks->setText(QStringLiteral("%1 ブロック").arg(m_receiver->receivedBlocks()));
        m_lastNumber->setText(m_receiver->lastNumber());
    }
    if (m_session)
        m_elapsed->setText(ClockText(m_session->elapsedSeconds()));
    if (!m_session || !m_session->finished() || m_state->text().isEmpty())
        m_state->setText(stateText());
}

void TransferWindow::onEnded()
{
    m_refresh.stop();
    m_cancel->setEnabled(false);
    m_state->clear();
    refresh();
    const State state = m_session->state();
    if (m_direction == Direction::Send) {
        m_succeeded = state == State::Done;
    } else if (state == State::Done ||
               (state == State::EndedEarly &&
                m_boxes.ask(m_session->failure() +
                            QStringLiteral("\n受け取った %1 バイトを保存しますか？")
                                .arg(m_receiver->receivedBytes())))) {
        if (m_save)
            m_save->setEnabled(true);
        saveReceived();
    }
    emit ended(m_succeeded);
}

void TransferWindow::saveReceived()
{
    const QString text = SavedText(m_receiver->reception().text());
    if (!m_saveTo.isEmpty()) {
        const auto saved = shared::WriteProgramFile(m_saveTo, text);
        m_succeeded = saved.has_value();
        if (!saved)
            m_state->setText(saved.error().message);
        return;
    }
    const QString number = QString::fromStdString(m_receiver->reception().programNumber());
    if (m_dialog &&
        shared::SaveProgramText(*m_dialog, m_boxes, text,
                                number.isEmpty() ? QString() : number + QStringLiteral(".nc")))
        m_succeeded = m_session->state() == State::Done;
}

void TransferWindow::closeEvent(QCloseEvent* event)
{
    if (m_session)
        m_session->cancel();
    event->accept();
}

} // namespace transfer
