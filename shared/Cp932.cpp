// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/Cp932.h"

#include "shared/Cp932Core.h"

namespace shared {

namespace {

// Borrows the UTF-16 units without copying, so the view must not outlive the text.
std::u16string_view View(QStringView text)
{
    return {text.utf16(), std::size_t(text.size())};
}

UnencodableCharacter FromCore(const cp932::Unencodable& unencodable)
{
    return {unencodable.codePoint, qsizetype(unencodable.line)};
}

} // namespace

QString DecodeCp932(QByteArrayView bytes)
{
    // The code page never gives more characters than bytes.
    QString text(bytes.size(), Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    // Decode returns the end of what it wrote: the two bytes 8C 8A give one unit, so the length
    // drops from 2 to 1.
    text.truncate(cp932::Decode({bytes.data(), std::size_t(bytes.size())}, out) - out);
    return text;
}

Cp932Encoding EncodeCp932(const QString& text)
{
    cp932::Encoding encoded = cp932::Encode(View(text));
    if (encoded.unencodable)
        return {{}, FromCore(*encoded.unencodable)};
    return {QByteArray(encoded.bytes.data(), qsizetype(encoded.bytes.size())), std::nullopt};
}

Cp932Pieces EncodeCp932InPieces(QStringView text, qsizetype pieceChars)
{
    cp932::Pieces encoded = cp932::EncodeInPieces(View(text), pieceChars);
    if (encoded.unencodable)
        return {{}, FromCore(*encoded.unencodable)};
    Cp932Pieces pieces;
    pieces.pieces.reserve(encoded.pieces.size());
    // Copies by explicit size, so NUL bytes survive and nothing points into encoded after the
    // return.
    for (const std::string& piece : encoded.pieces)
        pieces.pieces.emplace_back(piece.data(), qsizetype(piece.size()));
    return pieces;
}

} // namespace shared
