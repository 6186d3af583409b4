// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// The bytes that go down the line to the control, in ISO code, from a saved program file.
// Stateless.
//
// The file's CR are dropped and its LF end the blocks; its "%" lines are dropped and the record
// is framed anew: the leader's NUL characters, "%", LF, each block and LF, "%", and nothing
// after it, so that a file saved with or without its own "%" lines reaches the control alike.
// "O1\r\nG00\r\n" -> "%\nO1\nG00\n%".

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace serial {

struct SendOptions {
    int leader = 0; // NUL characters before the first "%"
    // A space is added to every block of an odd number of characters (its LF not counted), for
    // a control that checks each block's count (TV check); an empty block stays empty.
    bool tvCheck = false;
};

// The first byte of the file that a 7-bit line cannot carry (a Japanese comment, say): the
// text is refused whole rather than sent mangled.
struct NonAsciiByte {
    std::size_t line;   // 1-based, lines of the file
    std::size_t column; // 0-based byte offset in that line
};

std::expected<std::string, NonAsciiByte> SendStream(std::string_view savedText,
                                                    const SendOptions& options);

// The blocks of a stream, the ones sent so far and the N or O word that began the last one
// sent, for the transfer window. Fed with the bytes in the order they are written.
class SendProgress {
public:
    void add(std::string_view bytes);
    std::size_t blocks() const { return m_blocks; }
    const std::string& lastNumber() const { return m_lastNumber; }

private:
    std::size_t m_lfs = 0;
    std::size_t m_blocks = 0;
    std::string m_block; // the start of the block being sent, enough for its N or O word
    std::string m_lastNumber;
};

// The blocks of a whole stream as SendProgress counts them.
std::size_t BlockCount(std::string_view stream);

} // namespace serial
