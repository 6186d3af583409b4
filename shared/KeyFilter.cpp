// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/KeyFilter.h"

#include "shared/Cp932.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>

#include <optional>

namespace shared {

namespace {

QByteArray BytesOfCode(qint16 code)
{
    const auto unit = static_cast<quint16>(code);
    if (unit <= 0xFF)
        return QByteArray(1, static_cast<char>(unit));
    const char bytes[] = {static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)};
    return QByteArray(bytes, 2);
}

// The one character of a code, or nothing when the code is no character of the code page.
std::optional<QString> CharacterOfCode(qint16 code)
{
    const QString character = DecodeCp932(BytesOfCode(code));
    if (character.size() != 1 || character.front() == QChar(u'\uFFFD'))
        return std::nullopt;
    return character;
}

std::optional<qint16> CodeOfCharacter(QStringView character)
{
    const QByteArray bytes = EncodeCp932(character.toString()).bytes;
    if (bytes.isEmpty() || bytes.size() > 2)
        return std::nullopt;
    const auto first = static_cast<quint8>(bytes[0]);
    if (bytes.size() == 1)
        return static_cast<qint16>(first);
    return static_cast<qint16>((first << 8) | static_cast<quint8>(bytes[1]));
}

} // namespace

qint16 UpperCaseKey(qint16 code)
{
    const std::optional<QString> character = CharacterOfCode(code);
    if (!character)
        return code;
    // Unicode's default case mapping rather than the locale's: it is the mapping of the Japanese
    // systems the programs are made for, and a to z become A to Z under any locale (a Turkish
    // locale would turn i into a dotted capital that has no code).
    const QString upper = character->toUpper();
    const qsizetype firstLength = upper.front().isHighSurrogate() && upper.size() > 1 ? 2 : 1;
    return CodeOfCharacter(QStringView(upper).first(firstLength)).value_or(code);
}

QChar NarrowTyped(QChar typed)
{
    // The full-width forms of ! to ~ lie in the order of ASCII, 0xFEE0 above it.
    constexpr char16_t kFullWidthOffset = 0xFEE0;
    if (typed >= u'\uFF01' && typed <= u'\uFF5E')
        return QChar(static_cast<char16_t>(typed.unicode() - kFullWidthOffset));
    if (typed == u'\u3000')
        return u' ';
    if (typed == u'\u2212')
        return u'-';
    return typed;
}

QString NarrowTyped(QStringView typed)
{
    QString narrow = typed.toString();
    for (QChar& c : narrow)
        c = NarrowTyped(c);
    return narrow;
}

QChar UpperCaseTyped(QChar typed)
{
    const QChar narrow = NarrowTyped(typed);
    const std::optional<qint16> code = CodeOfCharacter(QStringView(&narrow, 1));
    if (!code)
        return narrow;
    const std::optional<QString> upper = CharacterOfCode(UpperCaseKey(*code));
    return upper ? upper->front() : narrow;
}

void NarrowTyping::install(QWidget& widget)
{
    widget.installEventFilter(new NarrowTyping(&widget));
}

bool NarrowTyping::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::InputMethod) {
        auto* input = static_cast<QInputMethodEvent*>(event);
        const QString commit = input->commitString();
        const QString narrow = NarrowTyped(commit);
        if (narrow != commit)
            input->setCommitString(narrow, input->replacementStart(), input->replacementLength());
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    // A key event's text cannot be changed: the widget gets a narrowed copy in its place, which
    // comes past this filter again unchanged and goes on to the parents itself when the widget
    // leaves it; the original, accepted, goes no further.
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString narrow = NarrowTyped(key->text());
    if (narrow == key->text())
        return false;
    QKeyEvent narrowed(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                       key->nativeVirtualKey(), key->nativeModifiers(), narrow, key->isAutoRepeat(),
                       key->count());
    QCoreApplication::sendEvent(watched, &narrowed);
    key->accept();
    return true;
}

} // namespace shared
