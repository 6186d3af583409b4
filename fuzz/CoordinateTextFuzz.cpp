// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

// Properties of the position-list line reader and of the code page 932 conversion for any file:
// every line of the text ends in CR LF, no CR or NUL of the file is lost or added beyond the one
// line end a last open line gets, the box gets the same UTF-8 bytes however the file is cut into
// pieces, and a decoded file encodes back to bytes that decode to the same text, or, when bytes
// could not be read, names the first U+FFFD and its line.

#include "fuzz/FuzzCheck.h"
#include "shared/CoordinateText.h"
#include "shared/Cp932.h"

#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using fuzz::Check;

qsizetype LineOf(const QString& text, qsizetype index)
{
    qsizetype line = 1;
    for (qsizetype i = 0; i < index; ++i) {
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 == index || text[i + 1] != u'\n')))
            ++line;
    }
    return line;
}

void CheckLineReader(QByteArrayView bytes)
{
    const QString text = shared::CoordinateTextFromBytes(bytes);
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    const QByteArrayView content = bom ? bytes.sliced(3) : bytes;
    Check(text.isEmpty() == content.isEmpty(), "empty exactly when the file is");
    if (text.isEmpty())
        return;
    Check(text.endsWith(u"\r\n"), "the last line ends in CR LF");
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r')
            Check(i + 1 < text.size() && text[i + 1] == u'\n', "every CR is followed by LF");
    }
    const bool lastLineOpen = !content.endsWith('\r') && !content.endsWith("\r\n");
    Check(text.count(u'\r') == content.count('\r') + (lastLineOpen ? 1 : 0), "no CR lost or added");
    Check(text.count(QChar(0)) == content.count('\0'), "no NUL lost or added");
}

// The UTF-8 that the box is given, as loading gives it: the file read pieceBytes at a time
// (0: whole).
std::string BoxBytes(QByteArrayView bytes, qsizetype pieceBytes)
{
    std::string utf8;
    shared::CoordinateTextDecoder decoder([&utf8](std::string_view piece) { utf8.append(piece); });
    if (pieceBytes == 0)
        decoder.add(bytes);
    for (qsizetype from = 0; pieceBytes > 0 && from < bytes.size(); from += pieceBytes)
        decoder.add(bytes.sliced(from, std::min(pieceBytes, bytes.size() - from)));
    decoder.finish();
    return utf8;
}

void CheckPieces(QByteArrayView bytes)
{
    const std::string whole = BoxBytes(bytes, 0);
    const QByteArray text = shared::CoordinateTextFromBytes(bytes).toUtf8();
    Check(std::string_view(text.constData(), static_cast<std::size_t>(text.size())) == whole,
          "the box gets the bytes of the text");
    for (const qsizetype pieceBytes : {1, 2, 3, 5, 64})
        Check(BoxBytes(bytes, pieceBytes) == whole, "pieces give the same bytes as the whole");
}

void CheckRoundTrip(QByteArrayView bytes)
{
    const QString text = shared::DecodeCp932(bytes);
    const shared::Cp932Encoding encoded = shared::EncodeCp932(text);
    const qsizetype lost = text.indexOf(QChar(u'\uFFFD'));
    if (lost < 0) {
        Check(!encoded.unencodable, "a decoded file encodes");
        Check(shared::DecodeCp932(encoded.bytes) == text, "encoded bytes decode to the text");
        return;
    }
    Check(encoded.unencodable.has_value(), "U+FFFD is not encoded");
    Check(encoded.unencodable->codePoint == 0xFFFD, "the first unencodable is U+FFFD");
    Check(encoded.unencodable->line == LineOf(text, lost), "its line is named");
    Check(encoded.bytes.isEmpty(), "no bytes when a character has no code");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CheckLineReader(bytes);
    CheckPieces(bytes);
    CheckRoundTrip(bytes);
    return 0;
}
