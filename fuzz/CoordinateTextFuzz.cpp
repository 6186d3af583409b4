// Properties of the position-list line reader and of the code page 932 conversion for any file:
// every line of the text ends in CR LF, no CR or NUL of the file is lost or added beyond the one
// line end a last open line gets, and a decoded file encodes back to bytes that decode to the
// same text, or, when bytes could not be read, names the first U+FFFD and its line.

#include "fuzz/FuzzCheck.h"
#include "shared/CoordinateText.h"
#include "shared/Cp932.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>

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
    CheckRoundTrip(bytes);
    return 0;
}
