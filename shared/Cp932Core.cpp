// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/Cp932Core.h"

#include "shared/CoordinateTextLines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace shared::cp932 {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';
constexpr std::ptrdiff_t kLongestPiece = std::ptrdiff_t(1) << 24;

bool IsSingleByte(unsigned char b)
{
    return b < 0x80 || (b >= 0xA1 && b <= 0xDF);
}

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

char32_t CodePointAt(std::u16string_view text, std::size_t index)
{
    const char16_t c = text[index];
    if (IsHighSurrogate(c) && index + 1 < text.size() && IsLowSurrogate(text[index + 1]))
        return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[index + 1]) - 0xDC00);
    return c;
}

Unencodable UnencodableAt(std::u16string_view text, std::size_t bad)
{
    if (bad > 0 && IsLowSurrogate(text[bad]) && IsHighSurrogate(text[bad - 1]))
        --bad;
    return {CodePointAt(text, bad), LineOf(text, bad)};
}

// The index of the first character without a code, or -1.
std::ptrdiff_t EncodePiece(std::u16string_view text, std::string& bytes)
{
    const std::size_t replacement = text.find(kReplacement);
    if (replacement == std::u16string_view::npos)
        return EncodeRun(text, bytes);
    const std::ptrdiff_t bad = EncodeRun(text.substr(0, replacement), bytes);
    return bad >= 0 ? bad : std::ptrdiff_t(replacement);
}

// Just after the first line end from the pieceChars-th character of the piece on, or, in a line
// that goes on, after kLongestPiece characters, where no CR LF or surrogate pair is cut: the code
// page has no shift states, so such pieces encode and decode on their own, and none comes near a
// converter's limit on one call.
std::size_t PieceEnd(std::u16string_view text, std::size_t from, std::ptrdiff_t pieceChars)
{
    const std::size_t chars = std::size_t(std::max<std::ptrdiff_t>(pieceChars, 1));
    const std::size_t longest =
        std::min(from + std::max<std::size_t>(chars, kLongestPiece), text.size());
    for (std::size_t i = std::min(from + chars - 1, text.size()); i < longest; ++i) {
        if (const std::size_t lineEnd = LineEndAt(text, i))
            return i + lineEnd;
    }
    std::size_t end = longest;
    if (end < text.size() &&
        (IsHighSurrogate(text[end - 1]) || (text[end - 1] == u'\r' && text[end] == u'\n')))
        ++end;
    return end;
}

} // namespace

bool IsLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool IsTrailByte(unsigned char b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// The runs of well-formed bytes go to the system's converter, each byte between them becomes
// U+FFFD: converters differ in what they make of a broken sequence (one turns it into U+001A,
// which is also a real character, and drops a lead byte at the very end).
char16_t* Decode(std::string_view bytes, char16_t* out)
{
    std::size_t runStart = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (i - runStart >= std::size_t(kLongestPiece)) {
            out = DecodeRun(bytes.substr(runStart, i - runStart), out);
            runStart = i;
        }
        // Programs are mostly ASCII: eight bytes at a time while none has its high bit.
        const std::size_t runEnd = std::min(bytes.size(), runStart + std::size_t(kLongestPiece));
        for (std::uint64_t word; i + 8 <= runEnd; i += 8) {
            std::memcpy(&word, bytes.data() + i, 8);
            if (word & 0x8080808080808080u)
                break;
        }
        if (i == runEnd)
            continue;
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (IsSingleByte(b)) {
            ++i;
        } else if (IsLeadByte(b) && i + 1 < bytes.size() &&
                   IsTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
            i += 2;
        } else {
            out = DecodeRun(bytes.substr(runStart, i - runStart), out);
            *out++ = kReplacement;
            runStart = ++i;
        }
    }
    return DecodeRun(bytes.substr(runStart), out);
}

Encoding Encode(std::u16string_view text)
{
    Pieces pieces = EncodeInPieces(text, kLongestPiece);
    if (pieces.unencodable)
        return {{}, pieces.unencodable};
    if (pieces.pieces.size() == 1)
        return {std::move(pieces.pieces.front()), std::nullopt};
    Encoding encoded;
    for (const std::string& piece : pieces.pieces)
        encoded.bytes += piece;
    return encoded;
}

Pieces EncodeInPieces(std::u16string_view text, std::ptrdiff_t pieceChars)
{
    Pieces encoded;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t to = PieceEnd(text, from, pieceChars);
        std::string bytes;
        if (const std::ptrdiff_t bad = EncodePiece(text.substr(from, to - from), bytes); bad >= 0)
            return {{}, UnencodableAt(text, from + std::size_t(bad))};
        encoded.pieces.push_back(std::move(bytes));
        from = to;
    }
    return encoded;
}

} // namespace shared::cp932
