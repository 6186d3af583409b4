// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/Cp932Core.h"

#include <windows.h>

// Code page 932 through the system's own conversion, so that the programs read and write exactly
// what other Windows programs do.
namespace shared::cp932 {

namespace {

constexpr UINT kCodePage = 932;

// The characters of the run, or 0 where a pair has no character.
int ToWide(std::string_view run, char16_t* out, int room)
{
    return MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, run.data(), int(run.size()),
                               reinterpret_cast<wchar_t*>(out), room);
}

// The bytes of the text, or false where the system would write its default character.
bool ToBytes(std::u16string_view text, std::string& bytes)
{
    if (text.empty())
        return true;
    const std::size_t start = bytes.size();
    bytes.resize(start + 2 * text.size());
    BOOL usedDefault = FALSE;
    const int written = WideCharToMultiByte(
        kCodePage, WC_NO_BEST_FIT_CHARS, reinterpret_cast<const wchar_t*>(text.data()),
        int(text.size()), bytes.data() + start, int(2 * text.size()), nullptr, &usedDefault);
    bytes.resize(start + std::size_t(written > 0 ? written : 0));
    return written > 0 && !usedDefault;
}

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

} // namespace

char16_t* DecodeRun(std::string_view run, char16_t* out)
{
    if (run.empty())
        return out;
    if (const int written = ToWide(run, out, int(run.size())); written > 0)
        return out + written;
    // A pair without a character refuses the whole run: one character at a time.
    for (std::size_t i = 0; i < run.size();) {
        const std::size_t length = IsLeadByte(static_cast<unsigned char>(run[i])) ? 2 : 1;
        if (ToWide(run.substr(i, length), out, 1) != 1)
            *out = u'\uFFFD';
        ++out;
        i += length;
    }
    return out;
}

std::ptrdiff_t EncodeRun(std::u16string_view text, std::string& bytes)
{
    if (ToBytes(text, bytes))
        return -1;
    std::string scratch;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t length = IsHighSurrogate(text[i]) && i + 1 < text.size() ? 2 : 1;
        scratch.clear();
        if (!ToBytes(text.substr(i, length), scratch))
            return std::ptrdiff_t(i);
        i += length - 1;
    }
    return 0;
}

} // namespace shared::cp932
