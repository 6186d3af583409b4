// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "serial/Profile.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace serial {

namespace {

template <class T> struct Named {
    std::string_view name;
    T value;
};

constexpr std::array<Named<Parity>, 3> kParities{
    {{"none", Parity::None}, {"even", Parity::Even}, {"odd", Parity::Odd}}};
constexpr std::array<Named<Flow>, 3> kFlows{
    {{"xonxoff", Flow::XonXoff}, {"rtscts", Flow::RtsCts}, {"none", Flow::None}}};
constexpr std::array<Named<ReceiveEnd>, 3> kEnds{
    {{"percent", ReceiveEnd::Percent}, {"dc4", ReceiveEnd::Dc4}, {"idle", ReceiveEnd::Idle}}};
constexpr std::array<Named<bool>, 2> kBools{{{"true", true}, {"false", false}}};

std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<int> Integer(std::string_view text, int least, int most)
{
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number < least || number > most)
        return std::nullopt;
    return number;
}

template <class T, std::size_t N>
std::optional<T> OneOf(const std::array<Named<T>, N>& names, std::string_view text)
{
    for (const auto& named : names)
        if (named.name == text)
            return named.value;
    return std::nullopt;
}

template <class T, std::size_t N> std::string NameOf(const std::array<Named<T>, N>& names, T value)
{
    for (const auto& named : names)
        if (named.value == value)
            return std::string(named.name);
    return {};
}

// Reads one key into field: absent keeps the first value, a bad value is the error.
class Reader {
public:
    explicit Reader(const KeyLookup& value) : m_value(value) {}

    template <class T, class Parse> void read(std::string_view key, T& field, Parse parse)
    {
        if (m_bad)
            return;
        const std::optional<std::string> text = m_value(key);
        if (!text)
            return;
        if (const std::optional<T> parsed = parse(Trimmed(*text)))
            field = *parsed;
        else
            m_bad = BadKey{std::string(key), *text};
    }
    const std::optional<BadKey>& bad() const { return m_bad; }

private:
    const KeyLookup& m_value;
    std::optional<BadKey> m_bad;
};

} // namespace

std::expected<Profile, BadKey> ProfileFromKeys(const KeyLookup& value)
{
    Profile profile;
    Reader reader(value);
    reader.read("port", profile.port,
                [](std::string_view text) { return std::optional<std::string>(text); });
    reader.read("baud", profile.baud, [](std::string_view text) -> std::optional<int> {
        const std::optional<int> baud = Integer(text, 1, kBauds[std::size(kBauds) - 1]);
        if (baud && std::ranges::find(kBauds, *baud) != std::end(kBauds))
            return baud;
        return std::nullopt;
    });
    reader.read("dataBits", profile.dataBits,
                [](std::string_view text) { return Integer(text, 7, 8); });
    reader.read("parity", profile.parity,
                [](std::string_view text) { return OneOf(kParities, text); });
    reader.read("stopBits", profile.stopBits,
                [](std::string_view text) { return Integer(text, 1, 2); });
    reader.read("flow", profile.flow, [](std::string_view text) { return OneOf(kFlows, text); });
    reader.read("leader", profile.leader,
                [](std::string_view text) { return Integer(text, 0, kMostLeader); });
    reader.read("tvCheck", profile.tvCheck,
                [](std::string_view text) { return OneOf(kBools, text); });
    reader.read("waitForDc1", profile.waitForDc1,
                [](std::string_view text) { return OneOf(kBools, text); });
    reader.read("receiveEnd", profile.receiveEnd,
                [](std::string_view text) { return OneOf(kEnds, text); });
    reader.read("idleSeconds", profile.idleSeconds,
                [](std::string_view text) { return Integer(text, 1, kMostIdleSeconds); });
    if (reader.bad())
        return std::unexpected(*reader.bad());
    return profile;
}

std::vector<std::pair<std::string, std::string>> KeysOfProfile(const Profile& profile)
{
    return {
        {"port", profile.port},
        {"baud", std::to_string(profile.baud)},
        {"dataBits", std::to_string(profile.dataBits)},
        {"parity", NameOf(kParities, profile.parity)},
        {"stopBits", std::to_string(profile.stopBits)},
        {"flow", NameOf(kFlows, profile.flow)},
        {"leader", std::to_string(profile.leader)},
        {"tvCheck", NameOf(kBools, profile.tvCheck)},
        {"waitForDc1", NameOf(kBools, profile.waitForDc1)},
        {"receiveEnd", NameOf(kEnds, profile.receiveEnd)},
        {"idleSeconds", std::to_string(profile.idleSeconds)},
    };
}

} // namespace serial
