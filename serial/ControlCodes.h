// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// The ISO control characters that the control and the sender exchange besides the program.
namespace serial {

inline constexpr char kNul = 0x00;
inline constexpr char kCr = 0x0D;
inline constexpr char kDc1 = 0x11; // go on
inline constexpr char kDc2 = 0x12; // tape punch on
inline constexpr char kDc3 = 0x13; // stop
inline constexpr char kDc4 = 0x14; // tape punch off
inline constexpr char kDel = 0x7F;

} // namespace serial
