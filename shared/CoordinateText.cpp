#include "shared/CoordinateText.h"

#include "shared/Cp932.h"

#include <QStringDecoder>

namespace shared {

namespace {

constexpr QByteArrayView kUtf8Bom = "\xEF\xBB\xBF";

} // namespace

QString CoordinateTextFromBytes(QByteArrayView bytes)
{
    QString decoded;
    if (bytes.startsWith(kUtf8Bom)) {
        // Stateless, so that a sequence cut off at the end becomes U+FFFD instead of vanishing;
        // a second byte-order mark is text.
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless |
                                   QStringConverter::Flag::ConvertInitialBom);
        decoded = decoder.decode(bytes.sliced(kUtf8Bom.size()));
    } else {
        decoded = DecodeCp932(bytes);
    }

    // A line ends at CR or CR LF; every line gets CR LF. CR and LF are never trail bytes in the
    // code page, so the line ends can be found in the decoded text. Most files end their lines
    // in CR LF already and need no second copy.
    qsizetype loneCrs = 0;
    const qsizetype size = decoded.size();
    const QChar* in = decoded.constData();
    for (qsizetype i = 0; i < size; ++i) {
        if (in[i] == u'\r' && (i + 1 == size || in[i + 1] != u'\n'))
            ++loneCrs;
    }
    const bool lastLineOpen = size > 0 && in[size - 1] != u'\r' &&
                              !(in[size - 1] == u'\n' && size > 1 && in[size - 2] == u'\r');
    if (loneCrs == 0) {
        if (lastLineOpen)
            decoded.append(u"\r\n");
        return decoded;
    }
    QString text(size + loneCrs + (lastLineOpen ? 2 : 0), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        *out++ = in[i];
        if (in[i] == u'\r' && (i + 1 == size || in[i + 1] != u'\n'))
            *out++ = u'\n';
    }
    if (lastLineOpen) {
        *out++ = u'\r';
        *out++ = u'\n';
    }
    return text;
}

} // namespace shared
