// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Code page 932 without a toolkit: bytes as std::string, text as UTF-16. The structure of the
// bytes, the line count and the pieces are the same on every system (Cp932Core.cpp); the table
// of well-formed characters is the system's own (Cp932Icu.cpp, Cp932Windows.cpp), so that the
// programs read and write exactly what the system's other programs do.
namespace shared::cp932 {

bool IsLeadByte(unsigned char b);
bool IsTrailByte(unsigned char b);

// Writes at most bytes.size() UTF-16 units from out on and returns their end. Bytes that are no
// character (a lone lead byte, one at the very end, an undefined byte, a well-formed pair
// without a character) become U+FFFD.
char16_t* Decode(std::string_view bytes, char16_t* out);

// The first character of a text that the code page cannot encode.
struct Unencodable {
    char32_t codePoint;
    std::ptrdiff_t line; // 1-based; a line ends at CR LF, CR or LF, as the box shows it
};

// The text in the code page, or its first character without a code, and then no bytes; U+FFFD,
// which stands for bytes lost when a file was read, is one of them.
struct Encoding {
    std::string bytes;
    std::optional<Unencodable> unencodable;
};
Encoding Encode(std::u16string_view text);

// The same in pieces, each ending at the first line end after pieceChars characters (a CR LF
// stays whole), after 2^24 characters of a longer line (a surrogate pair stays whole) or with the
// text. The unencodable character's line counts the lines of the whole text.
struct Pieces {
    std::vector<std::string> pieces;
    std::optional<Unencodable> unencodable;
};
Pieces EncodeInPieces(std::u16string_view text, std::ptrdiff_t pieceChars);

// Given by the system's file. DecodeRun is given only single bytes and whole pairs of a lead and
// a trail byte, at most 2^24 + 1 bytes; it writes one character for each, U+FFFD for a pair without
// one. EncodeRun appends the bytes of at most 2^24 + 1 characters and gives -1, or the index of
// the first character without a code, and then the bytes are of no use.
char16_t* DecodeRun(std::string_view run, char16_t* out);
std::ptrdiff_t EncodeRun(std::u16string_view text, std::string& bytes);

} // namespace shared::cp932
