// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <string_view>

namespace shared {

// UTF-8 as it is, a byte-order mark at the start included, which QString::fromUtf8 drops; a
// sequence cut off at the end becomes U+FFFD.
QString TextFromUtf8(std::string_view utf8);

// The box text of a position list file's bytes: the file's lines, each followed by CR LF. A line
// ends at CR or CR LF; an LF on its own is part of the line. "A\r\nB" -> "A\r\nB\r\n", "A\rB"
// -> "A\r\nB\r\n", "A\nB" -> "A\nB\r\n", "" -> "". Bytes that start with the UTF-8
// byte-order mark are UTF-8, all others code page 932. Stateless.
QString CoordinateTextFromBytes(QByteArrayView bytes);

// The same box text made from the file a piece at a time, in UTF-8, so that no decoder call sees
// more than a piece and no whole copy of the text is held besides the one the sink builds. The
// pieces may be cut anywhere; each is decoded up to its last whole character that no later byte
// can change, the rest waits for the next one.
class CoordinateTextDecoder {
public:
    using Sink = std::function<void(std::string_view utf8)>;

    explicit CoordinateTextDecoder(Sink sink);

    void add(QByteArrayView bytes);
    // After the last piece: the bytes still waiting and the last line's CR LF.
    void finish();

    // The most characters in one line as the box shows lines, ended by CR, LF or CR LF.
    qsizetype longestLine() const { return m_longestLine; }

private:
    enum class Encoding { Undecided, Cp932, Utf8 };

    void decode(QByteArrayView bytes);

    Sink m_sink;
    Encoding m_encoding = Encoding::Undecided;
    QByteArray m_waiting;
    QString m_decoded;
    QByteArray m_utf8;
    bool m_lineOpen = false;
    qsizetype m_lineLength = 0;
    qsizetype m_longestLine = 0;
};

} // namespace shared
