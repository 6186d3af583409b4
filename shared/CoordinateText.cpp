// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/CoordinateText.h"

#include "shared/CoordinateTextLines.h"
#include "shared/Cp932.h"
#include "shared/Cp932Core.h"

#include <QStringDecoder>

#include <algorithm>
#include <utility>

namespace shared {

namespace {

constexpr QByteArrayView kUtf8Bom = "\xEF\xBB\xBF";

// Where the last character of code page 932 bytes starts that a later byte could still make a
// pair of: the size when every character is whole. A byte below 40 is never the second of a pair,
// so the characters are counted from the last such byte on, as the decoder reads them.
qsizetype Cp932WholeEnd(QByteArrayView bytes)
{
    qsizetype i = bytes.size();
    while (i > 0 && static_cast<quint8>(bytes[i - 1]) >= 0x40)
        --i;
    while (i < bytes.size()) {
        const auto b = static_cast<quint8>(bytes[i]);
        if (!cp932::IsLeadByte(b))
            ++i;
        else if (i + 1 == bytes.size())
            return i;
        else
            i += cp932::IsTrailByte(static_cast<quint8>(bytes[i + 1])) ? 2 : 1;
    }
    return i;
}

// The same for UTF-8: the start of a sequence cut off at the end.
qsizetype Utf8WholeEnd(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype back = 1; back <= std::min<qsizetype>(4, size); ++back) {
        const auto b = static_cast<quint8>(bytes[size - back]);
        if ((b & 0xC0) == 0x80)
            continue;
        const qsizetype length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

} // namespace

QString TextFromUtf8(std::string_view utf8)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

QString CoordinateTextFromBytes(QByteArrayView bytes)
{
    QString text;
    CoordinateTextDecoder decoder([&text](std::string_view utf8) { text += TextFromUtf8(utf8); });
    decoder.add(bytes);
    decoder.finish();
    return text;
}

CoordinateTextDecoder::CoordinateTextDecoder(Sink sink) : m_sink(std::move(sink)) {}

void CoordinateTextDecoder::add(QByteArrayView bytes)
{
    m_waiting.append(bytes.data(), bytes.size());
    if (m_encoding == Encoding::Undecided) {
        if (m_waiting.size() < kUtf8Bom.size() && kUtf8Bom.startsWith(m_waiting))
            return;
        m_encoding = m_waiting.startsWith(kUtf8Bom) ? Encoding::Utf8 : Encoding::Cp932;
        if (m_encoding == Encoding::Utf8)
            m_waiting.remove(0, kUtf8Bom.size());
    }
    qsizetype whole =
        m_encoding == Encoding::Utf8 ? Utf8WholeEnd(m_waiting) : Cp932WholeEnd(m_waiting);
    // A CR at the end may be the first half of a CR LF.
    if (whole == m_waiting.size() && whole > 0 && m_waiting[whole - 1] == '\r')
        --whole;
    decode(QByteArrayView(m_waiting).first(whole));
    m_waiting.remove(0, whole);
}

void CoordinateTextDecoder::finish()
{
    // Fewer bytes than the byte-order mark has.
    if (m_encoding == Encoding::Undecided)
        m_encoding = Encoding::Cp932;
    decode(m_waiting);
    m_waiting.clear();
    if (m_lineOpen) {
        m_sink("\r\n");
        m_lineOpen = false;
    }
}

void CoordinateTextDecoder::decode(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    if (m_encoding == Encoding::Utf8) {
        // Stateless, so that a sequence cut off at the end becomes U+FFFD instead of vanishing;
        // a second byte-order mark is text.
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless |
                                   QStringConverter::Flag::ConvertInitialBom);
        m_decoded = decoder.decode(bytes);
    } else {
        m_decoded = DecodeCp932(bytes);
    }

    // A line ends at CR or CR LF; every line gets CR LF. CR and LF are never trail bytes in the
    // code page, so the line ends can be found in the decoded text; a CR at the end of the piece
    // waited for the next one, unless this is the last.
    const std::u16string_view in(QStringView(m_decoded).utf16(), std::size_t(m_decoded.size()));
    qsizetype loneCrs = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (const std::size_t lineEnd = LineEndAt(in, i)) {
            m_longestLine = std::max(m_longestLine, m_lineLength);
            m_lineLength = 0;
            if (in[i] == u'\r' && lineEnd == 1)
                ++loneCrs;
            i += lineEnd - 1;
        } else if (!QChar::isLowSurrogate(in[i])) {
            ++m_lineLength;
        }
    }
    m_longestLine = std::max(m_longestLine, m_lineLength);
    // In the file an LF on its own is part of the line, which goes on.
    m_lineOpen = !(in.back() == u'\r' || in.ends_with(u"\r\n"));
    if (loneCrs > 0) {
        QString text(qsizetype(in.size()) + loneCrs, Qt::Uninitialized);
        QChar* out = text.data();
        for (std::size_t i = 0; i < in.size(); ++i) {
            *out++ = in[i];
            if (in[i] == u'\r' && LineEndAt(in, i) == 1)
                *out++ = u'\n';
        }
        m_decoded = std::move(text);
    }
    m_utf8 = m_decoded.toUtf8();
    m_sink({m_utf8.constData(), static_cast<std::size_t>(m_utf8.size())});
}

} // namespace shared
