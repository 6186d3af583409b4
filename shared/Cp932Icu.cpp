// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/Cp932Core.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

// Code page 932 through ICU's windows-31j table, which Qt's converters use on Linux.
namespace shared::cp932 {

namespace {

constexpr auto kCodePage = "windows-31j";

// ICU's table swaps three control codes the IBM way (byte 1A is U+001C, 1C is U+007F, 7F is
// U+001A); Microsoft's maps every byte below 80 to itself. Written as selects, which the compiler
// turns into vector code for the decoding of whole files.
constexpr char16_t FromIcuControl(char16_t c)
{
    return c == u'\x1C' ? u'\x1A' : c == u'\x7F' ? u'\x1C' : c == u'\x1A' ? u'\x7F' : c;
}

constexpr char16_t ToIcuControl(char16_t c)
{
    return c == u'\x1A' ? u'\x1C' : c == u'\x1C' ? u'\x7F' : c == u'\x7F' ? u'\x1A' : c;
}

static_assert(FromIcuControl(ToIcuControl(u'\x1A')) == u'\x1A' &&
              FromIcuControl(ToIcuControl(u'\x1C')) == u'\x1C' &&
              FromIcuControl(ToIcuControl(u'\x7F')) == u'\x7F');

bool IsSwappedControl(char16_t c)
{
    return c == u'\x1A' || c == u'\x1C' || c == u'\x7F';
}

QStringView View(std::u16string_view text)
{
    return QStringView(text.data(), qsizetype(text.size()));
}

// One character at a time, for an error that decoding again did not show.
std::ptrdiff_t FirstFailingCharacter(QStringView text)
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

} // namespace

// Well-formed pairs without a character come out of ICU as U+FFFD already.
char16_t* DecodeRun(std::string_view run, char16_t* out)
{
    QStringDecoder decoder(kCodePage, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(QByteArrayView(run.data(), qsizetype(run.size())));
    const auto* in = reinterpret_cast<const char16_t*>(text.constData());
    return std::transform(in, in + text.size(), out, FromIcuControl);
}

std::ptrdiff_t EncodeRun(std::u16string_view text, std::string& bytes)
{
    std::u16string mapped;
    if (std::any_of(text.cbegin(), text.cend(), IsSwappedControl)) {
        mapped.assign(text);
        std::transform(mapped.begin(), mapped.end(), mapped.begin(), ToIcuControl);
        text = mapped;
    }
    QStringEncoder encoder(kCodePage, QStringConverter::Flag::Stateless);
    const QByteArray encoded = encoder.encode(View(text));

    // For a character without a code the encoder writes the substitute FC FC, and for one
    // private-use character the code of a look-alike; decoding again finds the first of them.
    QStringDecoder decoder(kCodePage, QStringConverter::Flag::Stateless);
    const QString back = decoder.decode(encoded);
    const std::ptrdiff_t bad = std::mismatch(text.cbegin(), text.cend(), back.cbegin(), back.cend(),
                                             [](char16_t a, QChar b) { return a == b.unicode(); })
                                   .first -
                               text.cbegin();
    if (bad < std::ptrdiff_t(text.size()))
        return bad;
    if (encoder.hasError())
        return FirstFailingCharacter(View(text));
    bytes.append(encoded.constData(), std::size_t(encoded.size()));
    return -1;
}

} // namespace shared::cp932
