// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

// The file layer on the system's own calls, the same on Linux and on Windows: these tests run on
// both, real files in a temporary folder.
#include "shared/TextFilesCore.h"

#include "TextFilesCoreTest.h"
#include "TextFilesTestSystem.h"

#include <gtest/gtest.h>

namespace shared::files {
namespace {

namespace fs = std::filesystem;
using tests::Entries;
using tests::ReadBytes;
using tests::ReadWith;
using tests::TextFilesCoreTest;
using tests::WriteBytes;

struct BytesRow {
    const char* name;
    std::string bytes;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name, not its
// bytes, of which one row has over three million.
void PrintTo(const BytesRow& row, std::ostream* out)
{
    *out << row.name;
}

class TextFilesBytesTest : public TextFilesCoreTest,
                           public testing::WithParamInterface<BytesRow> {};

// No text mode anywhere: what is written is on the disk and reads back byte for byte.
TEST_P(TextFilesBytesTest, ComeBackExactly)
{
    const std::string& bytes = GetParam().bytes;
    ASSERT_FALSE(WriteWholeFile(file(), {bytes}));
    EXPECT_EQ(ReadBytes(file()), bytes);
    std::optional<Failure> failure;
    EXPECT_EQ(ReadWith(file(), failure), bytes);
    EXPECT_FALSE(failure);
}

// The NUL row gives its length of 6, since a plain literal would end at its first byte. 0x1A ends
// a file in Windows text mode. The last row has 3 * 1048576 + 7 = 3145735 bytes.
INSTANTIATE_TEST_SUITE_P(
    Table, TextFilesBytesTest,
    testing::Values(BytesRow{"CrLf", "G90\r\nX1.Y1.\r\n"},
                    BytesRow{"ByteOneAInTheMiddle", "X1.\x1AY1.\r\n\x1A"},
                    BytesRow{"LoneCrAndLoneLf", "A\rB\nC"},
                    BytesRow{"NulAndHighBytes", std::string("\0\xFF\x81\x7C\r\n", 6)},
                    BytesRow{"Empty", ""},
                    BytesRow{"MoreThanOnePieceOfReading", std::string((3 << 20) + 7, 'X')}),
    [](const testing::TestParamInfo<BytesRow>& info) { return info.param.name; });

TEST_F(TextFilesCoreTest, JapaneseNameIsTheFileOfThatName)
{
    const fs::path named = file(u8"穴加工ー①.txt");
    ASSERT_FALSE(WriteWholeFile(named, {"G90\r\n"}));
    EXPECT_EQ(Entries(folder()), std::vector<std::string>{named.filename().string()});
    EXPECT_EQ(ReadBytes(named), "G90\r\n");
}

TEST_F(TextFilesCoreTest, SaveOverAnExistingFileReplacesItWhole)
{
    // 10000 old bytes against 10 new ones: a file not cut to its new length would show the rest.
    WriteBytes(file(), std::string(10000, 'O'));
    ASSERT_FALSE(WriteWholeFile(file(), {"G90\r\n", "M30\r\n"}));
    EXPECT_EQ(ReadBytes(file()), "G90\r\nM30\r\n");
    EXPECT_EQ(Entries(folder()), std::vector<std::string>{"prog.txt"});
}

TEST_F(TextFilesCoreTest, SecondHardLinkIsWrittenInPlace)
{
    WriteBytes(file(), "old text, longer than the new one\r\n");
    fs::create_hard_link(file(), file(u8"other name.txt"));
    // Putting a new file under the first name would cut the link and leave the old text under the
    // other name.
    ASSERT_FALSE(WriteWholeFile(file(), {"G90\r\n"}));
    EXPECT_EQ(ReadBytes(file(u8"other name.txt")), "G90\r\n");
    // Still one file: the second save, through the other name, shows under the first.
    ASSERT_FALSE(WriteWholeFile(file(u8"other name.txt"), {"M30\r\n"}));
    EXPECT_EQ(ReadBytes(file()), "M30\r\n");
    EXPECT_EQ(Entries(folder()), (std::vector<std::string>{"other name.txt", "prog.txt"}));
}

// The link stays a link, and the file it leads to gets the text.
TEST_F(TextFilesCoreTest, LinkLeadsToTheFileSaved)
{
    fs::create_directory(folder() / "real");
    const fs::path real = folder() / "real" / "prog.nc";
    WriteBytes(real, "old\r\n");
    if (!tests::MakeSymbolicLink(real, file()))
        GTEST_SKIP() << "no symbolic link that the system follows can be made here";
    ASSERT_FALSE(WriteWholeFile(file(), {"new\r\n"}));
    EXPECT_TRUE(tests::IsSymbolicLink(file()));
    EXPECT_EQ(ReadBytes(real), "new\r\n");
    EXPECT_EQ(Entries(folder() / "real"), std::vector<std::string>{"prog.nc"});
}

// Replaced whole, the file keeps what the system attaches to it.
TEST_F(TextFilesCoreTest, HiddenFileStaysHidden)
{
    WriteBytes(file(), "old\r\n");
    if (!tests::Hide(file()))
        GTEST_SKIP() << "this system has no hidden mark on files";
    ASSERT_FALSE(WriteWholeFile(file(), {"new\r\n"}));
    EXPECT_EQ(ReadBytes(file()), "new\r\n");
    EXPECT_TRUE(tests::IsHidden(file()));
    EXPECT_EQ(Entries(folder()), std::vector<std::string>{"prog.txt"});
}

TEST_F(TextFilesCoreTest, ReadOnlyFileIsRefusedAndKept)
{
    WriteBytes(file(), "old\r\n");
    fs::permissions(file(),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const std::optional<Failure> failure = WriteWholeFile(file(), {"new\r\n"});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->problem, Problem::NoRightToFile);
    EXPECT_TRUE(failure->oldFileKept);
    EXPECT_EQ(ReadBytes(file()), "old\r\n");
}

TEST_F(TextFilesCoreTest, FolderThatIsNotThereIsNamed)
{
    const std::optional<Failure> failure = WriteWholeFile(folder() / "missing" / "prog.txt", {"x"});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->problem, Problem::NoFolder);
    EXPECT_NE(failure->folder.find("missing"), std::string::npos) << failure->folder;
    EXPECT_FALSE(failure->systemText.empty());
    EXPECT_EQ(Entries(folder()), std::vector<std::string>{});
}

TEST_F(TextFilesCoreTest, FolderIsNoFile)
{
    fs::create_directory(file());
    std::optional<Failure> failure;
    ReadWith(file(), failure);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->problem, Problem::IsFolder);
    // The same folder is a different problem for a save than for a read: SameNameFolder here,
    // IsFolder above.
    failure = WriteWholeFile(file(), {"x"});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->problem, Problem::SameNameFolder);
}

TEST_F(TextFilesCoreTest, MissingFileIsNotFound)
{
    std::optional<Failure> failure;
    ReadWith(file(), failure);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->problem, Problem::NotFound);
    EXPECT_FALSE(failure->systemText.empty());
}

TEST_F(TextFilesCoreTest, LargeFileIsRefusedWithItsSize)
{
    WriteBytes(file(), std::string(1001, 'X'));
    std::optional<Failure> failure;
    EXPECT_EQ(ReadWith(file(), failure, 1000), "");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->problem, Problem::TooLarge);
    EXPECT_EQ(failure->tooLarge.fileBytes, 1001);
    EXPECT_EQ(failure->tooLarge.mostBytes, 1000);
}

// A file that another program holds open without sharing it is named as such, for reading and
// for saving, and is left as it was.
TEST_F(TextFilesCoreTest, FileHeldByAnotherProgramIsInUse)
{
    WriteBytes(file(), "old\r\n");
    // Held until the test returns, which is before TearDown removes the folder.
    const std::unique_ptr<tests::HeldFile> held = tests::HoldWithoutSharing(file());
    if (!held)
        GTEST_SKIP() << "this system has no open without sharing";
    std::optional<Failure> failure;
    ReadWith(file(), failure);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->problem, Problem::InUse);
    failure = WriteWholeFile(file(), {"new\r\n"});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->problem, Problem::InUse);
    EXPECT_TRUE(failure->oldFileKept);
    EXPECT_EQ(Entries(folder()), std::vector<std::string>{"prog.txt"});
}

} // namespace
} // namespace shared::files
