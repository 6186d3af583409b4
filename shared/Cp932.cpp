#include "shared/Cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace shared {

namespace {

constexpr auto kCodePage = "windows-31j";
constexpr QChar kReplacement = QChar(u'\uFFFD');

// ICU's table for the code page swaps three control codes the IBM way (byte 1A is U+001C, 1C is
// U+007F, 7F is U+001A); Microsoft's maps every byte below 80 to itself.
char16_t FromIcuControl(char16_t c)
{
    switch (c) {
    case u'\x1C':
        return u'\x1A';
    case u'\x7F':
        return u'\x1C';
    case u'\x1A':
        return u'\x7F';
    default:
        return c;
    }
}

char16_t ToIcuControl(char16_t c)
{
    switch (c) {
    case u'\x1A':
        return u'\x1C';
    case u'\x1C':
        return u'\x7F';
    case u'\x7F':
        return u'\x1A';
    default:
        return c;
    }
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

qsizetype LineOf(const QString& text, qsizetype index)
{
    qsizetype line = 1;
    for (qsizetype i = 0; i < index; ++i) {
        if (text[i] == u'\n' || (text[i] == u'\r' && !(i + 1 < index && text[i + 1] == u'\n')))
            ++line;
    }
    return line;
}

char32_t CodePointAt(const QString& text, qsizetype index)
{
    const QChar c = text[index];
    if (c.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[index + 1]);
    return c.unicode();
}

// One character at a time, for an error that decoding again did not show.
qsizetype FirstFailingCharacter(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QStringEncoder encoder(kCodePage, QStringConverter::Flag::Stateless);
        encoder.encode(QStringView(text).sliced(i, length));
        if (encoder.hasError())
            return i;
        i += length - 1;
    }
    return 0;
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
    QString icuText = text;
    if (std::any_of(text.cbegin(), text.cend(), IsSwappedControl)) {
        for (QChar& c : icuText)
            c = ToIcuControl(c.unicode());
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
            return {bytes, std::nullopt};
        bad = FirstFailingCharacter(icuText);
    }
    if (bad > 0 && text[bad].isLowSurrogate() && text[bad - 1].isHighSurrogate())
        --bad;
    return {{}, UnencodableCharacter{CodePointAt(text, bad), LineOf(text, bad)}};
}

} // namespace shared
