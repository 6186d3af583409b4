#include "shared/KeyFilter.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace shared {

namespace {

constexpr auto kCodePage = "windows-31j";

QByteArray BytesOfCode(qint16 code)
{
    const auto unit = static_cast<quint16>(code);
    if (unit <= 0xFF)
        return QByteArray(1, static_cast<char>(unit));
    QByteArray bytes(2, Qt::Uninitialized);
    bytes[0] = static_cast<char>(unit >> 8);
    bytes[1] = static_cast<char>(unit & 0xFF);
    return bytes;
}

// The code of one character, or nothing when the code page has no code for it.
std::optional<qint16> CodeOfCharacter(QStringView character)
{
    QStringEncoder encoder(kCodePage, QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(character);
    if (encoder.hasError() || bytes.isEmpty() || bytes.size() > 2)
        return std::nullopt;
    // A code reached through a best-fit mapping would insert another character.
    QStringDecoder decoder(kCodePage, QStringConverter::Flag::Stateless);
    const QString back = decoder.decode(bytes);
    if (decoder.hasError() || back != character)
        return std::nullopt;
    const auto first = static_cast<quint8>(bytes[0]);
    if (bytes.size() == 1)
        return static_cast<qint16>(first);
    return static_cast<qint16>((first << 8) | static_cast<quint8>(bytes[1]));
}

} // namespace

qint16 UpperCaseKey(qint16 code)
{
    QStringDecoder decoder(kCodePage, QStringConverter::Flag::Stateless);
    const QString character = decoder.decode(BytesOfCode(code));
    if (decoder.hasError() || character.isEmpty())
        return code;
    // Unicode's default case mapping rather than the locale's: it is the mapping of the Japanese
    // systems the programs are made for, and a to z become A to Z under any locale (a Turkish
    // locale would make i a dotted capital that has no code).
    const QString upper = character.toUpper();
    const qsizetype firstLength = upper.front().isHighSurrogate() && upper.size() > 1 ? 2 : 1;
    return CodeOfCharacter(QStringView(upper).first(firstLength)).value_or(code);
}

QChar UpperCaseTyped(QChar typed)
{
    const std::optional<qint16> code = CodeOfCharacter(QStringView(&typed, 1));
    if (!code)
        return typed;
    QStringDecoder decoder(kCodePage, QStringConverter::Flag::Stateless);
    const QString upper = decoder.decode(BytesOfCode(UpperCaseKey(*code)));
    return upper.size() == 1 ? upper.front() : typed;
}

} // namespace shared
