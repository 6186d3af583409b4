// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "serial/Ini.h"

#include <gtest/gtest.h>

namespace {

using serial::IniDocument;

const char* const kFile = "; machines of the shop\n"
                          "[MC1]\n"
                          "port = /dev/ttyUSB0\n"
                          "baud=9600\n"
                          "rapidX=24000\n"
                          "\n"
                          "[旋盤]\n"
                          "# the old one\n"
                          "baud=4800\n";

TEST(Ini, ReadsSectionsAndKeys)
{
    const IniDocument ini(kFile);
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"MC1", "旋盤"}));
    EXPECT_EQ(ini.value("MC1", "port"), "/dev/ttyUSB0");
    EXPECT_EQ(ini.value("旋盤", "baud"), "4800");
    EXPECT_EQ(ini.value("旋盤", "port"), std::nullopt);
    EXPECT_EQ(ini.keys("MC1").size(), 3u);
    EXPECT_TRUE(ini.hasSection("旋盤"));
    EXPECT_FALSE(ini.hasSection("MC2"));
}

TEST(Ini, UnchangedTextStaysByteForByte)
{
    EXPECT_EQ(IniDocument(kFile).text(), kFile);
    const std::string crlf = "[A]\r\nx=1\r\n";
    EXPECT_EQ(IniDocument(crlf).text(), crlf);
    EXPECT_EQ(IniDocument("\xEF\xBB\xBF[A]\nx=1").text(), "[A]\nx=1\n");
}

TEST(Ini, SetKeepsEveryOtherLine)
{
    IniDocument ini(kFile);
    ini.set("MC1", "baud", "19200");
    ini.set("MC1", "parity", "none");
    ini.set("旋盤", "port", "COM1");
    EXPECT_EQ(ini.text(), "; machines of the shop\n"
                          "[MC1]\n"
                          "port = /dev/ttyUSB0\n"
                          "baud=19200\n"
                          "rapidX=24000\n"
                          "parity=none\n"
                          "\n"
                          "[旋盤]\n"
                          "# the old one\n"
                          "baud=4800\n"
                          "port=COM1\n");
}

TEST(Ini, NewKeyFollowsTheSectionsKeysNotTheCommentThatHeadsTheNext)
{
    IniDocument ini("[A]\nx=1\n\n; the lathe, set up by hand\n[B]\ny=2\n; the end\n");
    ini.set("A", "z", "3");
    ini.set("B", "w", "4");
    EXPECT_EQ(ini.text(),
              "[A]\nx=1\nz=3\n\n; the lathe, set up by hand\n[B]\ny=2\nw=4\n; the end\n");
    IniDocument header("[A]\n; the old one\n\n; the new one\n[B]\n");
    header.set("A", "x", "1");
    EXPECT_EQ(header.text(), "[A]\n; the old one\nx=1\n\n; the new one\n[B]\n");
}

TEST(Ini, NewSectionGoesAtTheEnd)
{
    IniDocument ini("[A]\nx=1\n");
    ini.set("B", "y", "2");
    EXPECT_EQ(ini.text(), "[A]\nx=1\n\n[B]\ny=2\n");
    IniDocument empty;
    empty.set("B", "y", "2");
    EXPECT_EQ(empty.text(), "[B]\ny=2\n");
}

TEST(Ini, RemoveAndRenameTakeTheWholeSection)
{
    IniDocument ini(kFile);
    ini.removeSection("MC1");
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"旋盤"}));
    EXPECT_EQ(ini.value("MC1", "rapidX"), std::nullopt);
    ini.renameSection("旋盤", "MC3");
    EXPECT_EQ(ini.value("MC3", "baud"), "4800");
    EXPECT_EQ(ini.text(), "; machines of the shop\n[MC3]\n# the old one\nbaud=4800\n");
}

TEST(Ini, CommentsAndLinesWithoutEqualsAreNoKeys)
{
    const IniDocument ini("[A]\n;x=1\n#y=2\nz\nw=\n");
    const auto keys = ini.keys("A");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], (std::pair<std::string, std::string>{"w", ""}));
}

} // namespace
