// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// The reading of a program that the control punches out, fed with the bytes as they arrive.
//
// Everything before the first "%" is leader and ignored. NUL, DEL, DC2, DC4 (the tape punch's
// on and off) and CR are dropped, so that "LF CR CR" and "CR LF" end a block as LF does. The
// record ends at the second "%", at DC4 or after a silence, as the machine's profile says; its
// "%" lines are kept as they came. "\0\0%\nO12\n\r\rG00\n%" -> "%\nO12\nG00\n%".

#include "serial/Profile.h"

#include <string>
#include <string_view>

namespace serial {

class Reception {
public:
    explicit Reception(ReceiveEnd end) : m_end(end) {}

    // Takes what arrived; bytes after the end of the record are ignored.
    void add(std::string_view bytes);
    // The control has been silent for the profile's seconds since its last byte (the window
    // measures it, and never before the first byte). With ReceiveEnd::Idle this ends a record
    // that has begun; otherwise it is no end, and the record stays incomplete.
    void silence();

    bool anyByte() const { return m_anyByte; }
    bool begun() const { return m_begun; }
    bool complete() const { return m_complete; }
    // The record from its first "%", blocks ended by LF; incomplete until complete().
    const std::string& text() const { return m_text; }
    // The program's number from its first block that begins with O, "O1234", for the suggested
    // file name; empty when no such block came.
    std::string programNumber() const;

private:
    ReceiveEnd m_end;
    bool m_anyByte = false;
    bool m_begun = false;
    bool m_complete = false;
    std::string m_text;
};

} // namespace serial
