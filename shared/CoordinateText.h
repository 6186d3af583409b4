#pragma once

#include <QByteArrayView>
#include <QString>

namespace shared {

// The box text of a position list file's bytes: the file's lines, each followed by CR LF. A line
// ends at CR or CR LF; an LF on its own is part of the line. "A\r\nB" -> "A\r\nB\r\n", "A\rB"
// -> "A\r\nB\r\n", "A\nB" -> "A\nB\r\n", "" -> "". Bytes that start with the UTF-8
// byte-order mark are UTF-8, all others code page 932. Stateless.
QString CoordinateTextFromBytes(QByteArrayView bytes);

} // namespace shared
