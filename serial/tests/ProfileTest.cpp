// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "serial/Profile.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using serial::BadKey;
using serial::Profile;
using Keys = std::map<std::string, std::string, std::less<>>;

std::expected<Profile, BadKey> Read(const Keys& keys)
{
    return serial::ProfileFromKeys([&keys](std::string_view key) -> std::optional<std::string> {
        const auto found = keys.find(key);
        if (found == keys.end())
            return std::nullopt;
        return found->second;
    });
}

TEST(Profile, MissingKeysTakeTheirFirstValues)
{
    const auto profile = Read({});
    ASSERT_TRUE(profile.has_value());
    EXPECT_EQ(profile->port, "");
    EXPECT_EQ(profile->baud, 4800);
    EXPECT_EQ(profile->dataBits, 7);
    EXPECT_EQ(profile->parity, serial::Parity::Even);
    EXPECT_EQ(profile->stopBits, 2);
    EXPECT_EQ(profile->flow, serial::Flow::XonXoff);
    EXPECT_EQ(profile->leader, 0);
    EXPECT_FALSE(profile->tvCheck);
    EXPECT_FALSE(profile->waitForDc1);
    EXPECT_EQ(profile->receiveEnd, serial::ReceiveEnd::Percent);
    EXPECT_EQ(profile->idleSeconds, 5);
}

TEST(Profile, EveryKeyRoundTrips)
{
    Profile profile;
    profile.port = "/dev/ttyUSB0";
    profile.baud = 115200;
    profile.dataBits = 8;
    profile.parity = serial::Parity::Odd;
    profile.stopBits = 1;
    profile.flow = serial::Flow::RtsCts;
    profile.leader = 40;
    profile.tvCheck = true;
    profile.waitForDc1 = true;
    profile.receiveEnd = serial::ReceiveEnd::Idle;
    profile.idleSeconds = 12;
    Keys keys;
    for (const auto& [key, value] : serial::KeysOfProfile(profile))
        keys[key] = value;
    EXPECT_EQ(keys.size(), 11u);
    EXPECT_EQ(keys["parity"], "odd");
    EXPECT_EQ(keys["flow"], "rtscts");
    EXPECT_EQ(keys["receiveEnd"], "idle");
    const auto read = Read(keys);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(serial::KeysOfProfile(*read), serial::KeysOfProfile(profile));
}

TEST(Profile, ValuesAroundSpacesAreRead)
{
    const auto profile = Read({{"baud", " 9600 "}, {"parity", "none\t"}});
    ASSERT_TRUE(profile.has_value());
    EXPECT_EQ(profile->baud, 9600);
    EXPECT_EQ(profile->parity, serial::Parity::None);
}

struct BadCase {
    const char* name;
    std::string key;
    std::string value;
};

class BadValue : public testing::TestWithParam<BadCase> {};

TEST_P(BadValue, MakesTheProfileUnusableAndIsNamed)
{
    const BadCase& row = GetParam();
    Keys keys{{"baud", "9600"}, {"parity", "none"}};
    keys[row.key] = row.value;
    const auto profile = Read(keys);
    ASSERT_FALSE(profile.has_value());
    EXPECT_EQ(profile.error().key, row.key);
    EXPECT_EQ(profile.error().value, row.value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadValue,
    testing::Values(
        BadCase{"BaudNotOfTheList", "baud", "9601"}, BadCase{"BaudNotANumber", "baud", "fast"},
        BadCase{"BaudEmpty", "baud", ""}, BadCase{"BaudTrailingText", "baud", "9600bps"},
        BadCase{"DataBitsSix", "dataBits", "6"}, BadCase{"ParityUpperCase", "parity", "Even"},
        BadCase{"StopBitsThree", "stopBits", "3"}, BadCase{"FlowUnknown", "flow", "xon"},
        BadCase{"LeaderNegative", "leader", "-1"}, BadCase{"LeaderTooLong", "leader", "10001"},
        BadCase{"TvCheckYes", "tvCheck", "yes"}, BadCase{"WaitForDc1One", "waitForDc1", "1"},
        BadCase{"ReceiveEndUnknown", "receiveEnd", "eof"},
        BadCase{"IdleSecondsZero", "idleSeconds", "0"}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

} // namespace
