// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// Code page 932 (Microsoft's Shift_JIS, windows-31j), the code page of the programs' files and
// key codes. Stateless; every call uses converters of its own.
namespace shared {

// Bytes that are no character of the code page (a lone lead byte, one at the very end, an
// undefined byte) become U+FFFD. "\x8C\x8A" -> "穴", "\x81\x7C" -> "－" (U+FF0D), "A\x82" ->
// "A\uFFFD".
QString DecodeCp932(QByteArrayView bytes);

// The first character of a text that the code page cannot encode.
struct UnencodableCharacter {
    char32_t codePoint;
    qsizetype line; // 1-based; a line ends at CR LF, CR or LF, as the box shows it
};

// The text in the code page, or its first character without a code, and then no bytes: U+FFFD,
// which stands for bytes lost when a file was read, is one of them. "穴" -> "\x8C\x8A", "€" ->
// U+20AC on line 1. A plain struct rather than std::expected, which the fuzz targets' clang 14
// does not have.
struct Cp932Encoding {
    QByteArray bytes;
    std::optional<UnencodableCharacter> unencodable;
};
Cp932Encoding EncodeCp932(const QString& text);

// The same encoding in pieces, each ending at the first line end after pieceChars characters (a
// CR LF stays whole), after 2^24 characters of a longer line (a surrogate pair stays whole) or
// with the text, so that a huge text is checked piece by piece instead of decoded again as a
// whole. The unencodable character's line counts the lines of the whole text.
// "A\r\nB\rC", 1 -> "A\r\n", "B\r", "C"; "A\r\n€", 1 -> U+20AC on line 2.
struct Cp932Pieces {
    std::vector<QByteArray> pieces;
    std::optional<UnencodableCharacter> unencodable;
};
Cp932Pieces EncodeCp932InPieces(QStringView text, qsizetype pieceChars);

} // namespace shared
