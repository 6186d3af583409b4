// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "serial/Pacer.h"

#include <gtest/gtest.h>

namespace {

using serial::Duration;
using serial::Pacer;

constexpr double kRate = 1000; // characters a second: a millisecond each

Duration Ms(double ms)
{
    return Duration(ms / 1000);
}

TEST(CharactersPerSecond, CountsStartParityAndStopBits)
{
    EXPECT_NEAR(serial::CharactersPerSecond(4800, 7, true, 2), 436.36, 0.01);
    EXPECT_DOUBLE_EQ(serial::CharactersPerSecond(115200, 8, false, 1), 11520);
}

TEST(Pacer, WritesNoMoreThanItsShareAheadOfTheLine)
{
    Pacer pacer(1000, kRate);
    EXPECT_EQ(pacer.writable(Ms(0), 0), Pacer::kMostInFlight);
    pacer.wrote(Ms(0), Pacer::kMostInFlight);
    // The system took everything at once (a pseudo-terminal): the line's own rate still paces.
    EXPECT_EQ(pacer.writable(Ms(0.5), 0), 0u);
    EXPECT_EQ(pacer.writable(Ms(10), 0), 10u);
    pacer.wrote(Ms(10), 10);
    EXPECT_EQ(pacer.writable(Ms(10), 0), 0u);
}

TEST(Pacer, TheSystemsQueueCountsWhenItIsLonger)
{
    Pacer pacer(1000, kRate);
    pacer.wrote(Ms(0), 64);
    // A slower real line: after 40 ms the driver still holds 50 bytes, not 24.
    EXPECT_EQ(pacer.writable(Ms(40), 50), 14u);
}

TEST(Pacer, WritesNoMoreThanIsLeft)
{
    Pacer pacer(20, kRate);
    EXPECT_EQ(pacer.writable(Ms(0), 0), 20u);
    pacer.wrote(Ms(0), 20);
    EXPECT_EQ(pacer.writable(Ms(100), 0), 0u);
    EXPECT_EQ(pacer.written(), 20u);
}

TEST(Pacer, AQueueThatDoesNotMoveIsAHold)
{
    Pacer pacer(1000, kRate);
    pacer.wrote(Ms(0), 64);
    EXPECT_EQ(pacer.writable(Ms(1), 64), 0u);
    EXPECT_FALSE(pacer.held());
    // 64 bytes need 64 ms of the line; with the slack, still no hold at 150 ms.
    pacer.writable(Ms(150), 64);
    EXPECT_FALSE(pacer.held());
    EXPECT_EQ(pacer.writable(Ms(200), 64), 0u);
    EXPECT_TRUE(pacer.held());
    EXPECT_NEAR(pacer.heldFor(Ms(1000)).count(), 1.0 - 0.065, 0.002);
    // DC1: the queue moves again, and the pacer fills what the line took.
    EXPECT_EQ(pacer.writable(Ms(1001), 63), 1u);
    EXPECT_FALSE(pacer.held());
    EXPECT_EQ(pacer.writable(Ms(1070), 0), Pacer::kMostInFlight);
}

TEST(Pacer, AQueueThatGrowsOnlyByWhatWasWrittenIsNoMove)
{
    Pacer pacer(1000, kRate);
    pacer.wrote(Ms(0), 30);
    pacer.writable(Ms(1), 30);
    pacer.wrote(Ms(1), 20);
    pacer.writable(Ms(300), 50);
    EXPECT_TRUE(pacer.held());
}

TEST(Pacer, AReportedHoldHoldsAtOnceAndItsEndLetsGo)
{
    Pacer pacer(1000, kRate);
    pacer.wrote(Ms(0), 10);
    EXPECT_EQ(pacer.writable(Ms(20), 3, true), 0u);
    EXPECT_TRUE(pacer.held());
    EXPECT_NEAR(pacer.heldFor(Ms(520)).count(), 0.5, 1e-9);
    EXPECT_EQ(pacer.writable(Ms(600), 0, false), Pacer::kMostInFlight);
    EXPECT_FALSE(pacer.held());
}

TEST(Pacer, TimeLeftIsTheLinesTimeForWhatItHasNotCarried)
{
    Pacer pacer(1000, kRate);
    EXPECT_NEAR(pacer.timeLeft().count(), 1.0, 1e-9);
    pacer.wrote(Ms(0), 64);
    pacer.writable(Ms(32), 0);
    EXPECT_NEAR(pacer.timeLeft().count(), 0.968, 1e-9);
}

} // namespace
