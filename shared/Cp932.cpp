#include "shared/Cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <utility>

namespace shared {

namespace {

constexpr auto kCodePage = "windows-31j";
constexpr QChar kReplacement = QChar(u'\uFFFD');
constexpr qsizetype kLongestPiece = qsizetype(1) << 24;

// ICU's table for the code page swaps three control codes the IBM way (byte 1A is U+001C, 1C is
// U+007F, 7F is U+001A); Microsoft's maps every byte below 80 to itself. Each pair is
// {Microsoft's character, the one ICU uses for the same byte}.
constexpr std::pair<char16_t, char16_t> kIcuControls[] = {
    {u'\x1A', u'\x1C'}, {u'\x1C', u'\x7F'}, {u'\x7F', u'\x1A'}};

char16_t FromIcuControl(char16_t c)
{
    for (const auto& [microsoft, icu] : kIcuControls)
        if (c == icu)
            return microsoft;
    return c;
}

char16_t ToIcuControl(char16_t c)
{
    for (const auto& [microsoft, icu] : kIcuControls)
        if (c == microsoft)
            return icu;
    return c;
}

bool IsSwappedControl(QChar c)
{
    return c == u'\x1A' || c == u'\x1C' || c == u'\x7F';
}

bool IsSingleByte(quint8 b)
{
    return b < 0x80 || (b >= 0xA1 && b <= 0xDF);
}

bool IsLeadByte(quint8 b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool IsTrailByte(quint8 b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// ICU turns a byte sequence that breaks the code page's structure into U+001A, which is also a
// real character, and drops a lead byte at the very end. So the runs of well-formed bytes are
// decoded by ICU and each byte between them becomes U+FFFD; well-formed pairs without a
// character come out of ICU as U+FFFD already.
QString DecodeMalformed(QByteArrayView bytes)
{
    QStringDecoder decoder(kCodePage, QStringConverter::Flag::Stateless);
    QString text(bytes.size(), Qt::Uninitialized);
    qsizetype used = 0;
    const auto append = [&](QByteArrayView run) {
        const qsizetype need = decoder.requiredSpace(run.size()) + 1;
        if (text.size() - used < need)
            text.resize(std::max(text.size() * 2, used + need));
        used = decoder.appendToBuffer(text.data() + used, run) - text.constData();
    };
    qsizetype runStart = 0;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<quint8>(bytes[i]);
        if (IsSingleByte(b)) {
            ++i;
        } else if (IsLeadByte(b) && i + 1 < bytes.size() &&
                   IsTrailByte(static_cast<quint8>(bytes[i + 1]))) {
            i += 2;
        } else {
            append(bytes.sliced(runStart, i - runStart));
            text[used++] = kReplacement;
            runStart = ++i;
        }
    }
    append(bytes.sliced(runStart));
    text.truncate(used);
    return text;
}

qsizetype LineOf(QStringView text, qsizetype index)
{
    qsizetype line = 1;
    for (qsizetype i = 0; i < index; ++i) {
        if (text[i] == u'\n' || (text[i] == u'\r' && !(i + 1 < index && text[i + 1] == u'\n')))
            ++line;
    }
    return line;
}

char32_t CodePointAt(QStringView text, qsizetype index)
{
    const QChar c = text[index];
    if (c.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[index + 1]);
    return c.unicode();
}

// One character at a time, for an error that decoding again did not show.
qsizetype FirstFailingCharacter(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QStringEncoder encoder(kCodePage, QStringConverter::Flag::Stateless);
        encoder.encode(text.sliced(i, length));
        if (encoder.hasError())
            return i;
        i += length - 1;
    }
    return 0;
}

// The bytes of a text, or the index of its first character without a code.
struct PieceEncoding {
    QByteArray bytes;
    qsizetype bad = -1;
};

PieceEncoding EncodePiece(QStringView text)
{
    QString mapped;
    QStringView icuText = text;
    if (std::any_of(text.cbegin(), text.cend(), IsSwappedControl)) {
        mapped = text.toString();
        for (QChar& c : mapped)
            c = ToIcuControl(c.unicode());
        icuText = mapped;
    }
    QStringEncoder encoder(kCodePage, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(icuText);

    // For a character without a code the encoder writes the substitute FC FC, and for one
    // private-use character the code of a look-alike; decoding again finds the first of them.
    // FC FC reads back as U+FFFD, so a U+FFFD of the text is looked for on its own.
    QStringDecoder decoder(kCodePage, QStringConverter::Flag::Stateless);
    const QString back = decoder.decode(bytes);
    qsizetype bad =
        std::mismatch(icuText.cbegin(), icuText.cend(), back.cbegin(), back.cend()).first -
        icuText.cbegin();
    if (const qsizetype replacement = text.indexOf(kReplacement); replacement >= 0)
        bad = std::min(bad, replacement);
    if (bad == text.size()) {
        if (!encoder.hasError())
            return {std::move(bytes), -1};
        bad = FirstFailingCharacter(icuText);
    }
    return {{}, bad};
}

UnencodableCharacter UnencodableAt(QStringView text, qsizetype bad)
{
    if (bad > 0 && text[bad].isLowSurrogate() && text[bad - 1].isHighSurrogate())
        --bad;
    return {CodePointAt(text, bad), LineOf(text, bad)};
}

// Just after the first line end from the pieceChars-th character of the piece on, or, in a line
// that goes on, after kLongestPiece characters, where no CR LF or surrogate pair is cut: the code
// page has no shift states, so such pieces encode and decode on their own, and none comes near
// ICU's limit of 2^29 bytes on one call.
qsizetype PieceEnd(QStringView text, qsizetype from, qsizetype pieceChars)
{
    pieceChars = std::max<qsizetype>(pieceChars, 1);
    const qsizetype longest = std::min(from + std::max(pieceChars, kLongestPiece), text.size());
    for (qsizetype i = std::min(from + pieceChars - 1, text.size()); i < longest; ++i) {
        if (text[i] == u'\n')
            return i + 1;
        if (text[i] == u'\r')
            return i + 1 < text.size() && text[i + 1] == u'\n' ? i + 2 : i + 1;
    }
    qsizetype end = longest;
    if (end < text.size() &&
        (text[end - 1].isHighSurrogate() || (text[end - 1] == u'\r' && text[end] == u'\n')))
        ++end;
    return end;
}

} // namespace

QString DecodeCp932(QByteArrayView bytes)
{
    QStringDecoder decoder(kCodePage, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        text = DecodeMalformed(bytes);
    for (QChar& c : text) {
        if (IsSwappedControl(c))
            c = FromIcuControl(c.unicode());
    }
    return text;
}

Cp932Encoding EncodeCp932(const QString& text)
{
    PieceEncoding encoded = EncodePiece(text);
    if (encoded.bad >= 0)
        return {{}, UnencodableAt(text, encoded.bad)};
    return {std::move(encoded.bytes), std::nullopt};
}

Cp932Pieces EncodeCp932InPieces(QStringView text, qsizetype pieceChars)
{
    Cp932Pieces encoded;
    for (qsizetype from = 0; from < text.size();) {
        const qsizetype to = PieceEnd(text, from, pieceChars);
        PieceEncoding piece = EncodePiece(text.sliced(from, to - from));
        if (piece.bad >= 0)
            return {{}, UnencodableAt(text, from + piece.bad)};
        encoded.pieces.push_back(std::move(piece.bytes));
        from = to;
    }
    return encoded;
}

} // namespace shared
