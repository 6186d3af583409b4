// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// A machine's line settings, as one section of the machine profiles' INI file keeps them.
// Stateless. A key that is missing takes its first value; a key with a value that is not one of
// its values makes the whole profile unusable until it is mended, and the error names the key.
// {"baud" = "9600", "parity" = "none"} -> 9600 baud, 7 data bits, no parity, 2 stop bits...

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace serial {

enum class Parity { None, Even, Odd };
enum class Flow { XonXoff, RtsCts, None };
enum class ReceiveEnd { Percent, Dc4, Idle };

struct Profile {
    std::string port;
    int baud = 4800;
    int dataBits = 7;
    Parity parity = Parity::Even;
    int stopBits = 2;
    Flow flow = Flow::XonXoff;
    int leader = 0;
    bool tvCheck = false;
    bool waitForDc1 = false;
    ReceiveEnd receiveEnd = ReceiveEnd::Percent;
    int idleSeconds = 5;
};

inline constexpr int kBauds[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
inline constexpr int kMostLeader = 10'000;
inline constexpr int kMostIdleSeconds = 3600;

// The key of a profile whose value is none of its values.
struct BadKey {
    std::string key;
    std::string value;
};

// The value of a key of the section, or none when the section lacks it.
using KeyLookup = std::function<std::optional<std::string>(std::string_view key)>;

std::expected<Profile, BadKey> ProfileFromKeys(const KeyLookup& value);

// Every key of the profile with its value, in the order of the INI file's documentation.
std::vector<std::pair<std::string, std::string>> KeysOfProfile(const Profile& profile);

} // namespace serial
