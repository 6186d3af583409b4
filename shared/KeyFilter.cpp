#include "shared/KeyFilter.h"

#include "shared/Cp932.h"

#include <QByteArray>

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

QChar UpperCaseTyped(QChar typed)
{
    const std::optional<qint16> code = CodeOfCharacter(QStringView(&typed, 1));
    if (!code)
        return typed;
    const std::optional<QString> upper = CharacterOfCode(UpperCaseKey(*code));
    return upper ? upper->front() : typed;
}

} // namespace shared
