#include "common/profile.h"

#include "casename.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <ostream>

#include <sys/stat.h>

#include <optional>

namespace {

LUMIO_PRINT_CASES_BY_NAME()

using lumio::ProfileError;
using lumio::ReadProfileInt;
using lumio::ReadProfileString;
using lumio::WriteProfileString;
using lumio::test::ReadFileBytes;
using lumio::test::TempDir;
using lumio::test::WriteFileBytes;

// Every byte of a literal, zero bytes included.
template <std::size_t N>
std::string Bytes(const char (&text)[N])
{
    return std::string(text, N - 1);
}

struct ReadCase {
    friend void PrintTo(const ReadCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    std::optional<std::string> file; // none: no file at all
    const char* section;
    const char* key;
    std::string expected; // the default is "def"
};

class ProfileReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileReadTest, ReadsTheValue)
{
    TempDir dir;
    if (GetParam().file)
        WriteFileBytes(dir / "lmp.ini", *GetParam().file);
    EXPECT_EQ(ReadProfileString(dir / "lmp.ini", GetParam().section, GetParam().key, "def"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ProfileReadTest,
    ::testing::Values(
        ReadCase{"MissingFile", std::nullopt, "Config", "Sort", "def"},
        ReadCase{"NamesIgnoreCase", "[config]\r\nsORT=3\r\n", "Config", "Sort", "3"},
        ReadCase{"BlanksAroundTrimmed", "[Config]\r\n  Sort \t=  5 \t\r\n", "Config", "Sort", "5"},
        ReadCase{"SectionNameBlanks", "[ Config ]\r\nSort=6\r\n", "Config", "Sort", "6"},
        ReadCase{"OtherSectionIgnored", "[Service]\r\nSort=9\r\n[Config]\r\nArea=1\r\n", "Config", "Sort", "def"},
        ReadCase{"KeyOfLaterSection", "[Service]\r\nSort=9\r\n[Config]\r\nSort=1\r\n", "Config", "Sort", "1"},
        ReadCase{"FirstKeyWins", "[Config]\r\nSort=1\r\nSort=2\r\n", "Config", "Sort", "1"},
        ReadCase{"CommentIsNoKey", "[Config]\r\n;Sort=4\r\n", "Config", "Sort", "def"},
        ReadCase{"KeyBeforeAnySection", "Sort=4\r\n[Config]\r\n", "Config", "Sort", "def"},
        ReadCase{"EmptyValueIsAValue", "[Config]\r\nSelArea=\r\n", "Config", "SelArea", ""},
        ReadCase{"LineFeedsOnly", "[Config]\nSort=2\n", "Config", "Sort", "2"},
        ReadCase{"NoFinalLineEnd", "[Config]\r\nSort=2", "Config", "Sort", "2"},
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBF[Config]\r\nSort=2\r\n", "Config", "Sort", "2"},
        ReadCase{"EqualsInValue", "[Service]\r\nWebHost=a=b\r\n", "Service", "WebHost", "a=b"},
        ReadCase{"QuotesRemoved", "[Service]\r\nWebHost=\"map.example.jp\"\r\n", "Service", "WebHost",
                 "map.example.jp"},
        ReadCase{"GarbageLines",
                 Bytes("\x00\xff\xfe\x01garbage\r\n[Config\r\n===\r\n]\r\n[\r\n\x93\x8c\x8b\x9e\r\n"
                       "[Config]\r\n\x01\x02\r\nSort=2\r\n"),
                 "Config", "Sort", "2"},
        ReadCase{"ValueUpTo2047Bytes", "[Config]\r\nCategory=" + std::string(3000, '1') + "\r\n", "Config", "Category",
                 std::string(2047, '1')}),
    lumio::test::CaseName());

struct IntCase {
    friend void PrintTo(const IntCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    const char* value;
    int expected; // the default is 42
};

class ProfileIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(ProfileIntTest, ReadsWholeNumbersOnly)
{
    TempDir dir;
    WriteFileBytes(dir / "lmp.ini", std::string("[Config]\r\nSort=") + GetParam().value + "\r\n");
    EXPECT_EQ(ReadProfileInt(dir / "lmp.ini", "Config", "Sort", 42), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, ProfileIntTest,
                         ::testing::Values(IntCase{"Plain", "12", 12}, IntCase{"Blanks", " 7 ", 7},
                                           IntCase{"Letter", "x", 42}, IntCase{"Empty", "", 42},
                                           IntCase{"Negative", "-1", -1}, IntCase{"Plus", "+5", 5},
                                           IntCase{"TrailingLetter", "3x", 42}, IntCase{"TwoSigns", "+-3", 42},
                                           IntCase{"TooLarge", "99999999999", 42}),
                         lumio::test::CaseName());

struct WriteCase {
    friend void PrintTo(const WriteCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

class ProfileWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWriteTest, ChangesOnlyTheKey)
{
    TempDir dir;
    WriteFileBytes(dir / "lmp.ini", GetParam().before);
    WriteProfileString(dir / "lmp.ini", GetParam().section, GetParam().key, GetParam().value);
    EXPECT_EQ(ReadFileBytes(dir / "lmp.ini"), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, ProfileWriteTest,
    ::testing::Values(
        WriteCase{"ReplacesInPlaceKeepingEverythingElse",
                  "; my settings\r\n[Service]\r\nWebHost=a\r\n\r\n[config]\r\nSORT=1\r\nArea=2\r\n", "Config", "Sort",
                  "3", "; my settings\r\n[Service]\r\nWebHost=a\r\n\r\n[config]\r\nSORT=3\r\nArea=2\r\n"},
        WriteCase{"AddsKeyAtEndOfItsSection", "[Config]\r\nSort=1\r\n\r\n[Service]\r\nWebHost=a\r\n", "Config", "Area",
                  "5", "[Config]\r\nSort=1\r\nArea=5\r\n\r\n[Service]\r\nWebHost=a\r\n"},
        WriteCase{"AddsSectionAtEnd", "[Service]\r\nWebHost=a\r\n", "Config", "Sort", "0",
                  "[Service]\r\nWebHost=a\r\n[Config]\r\nSort=0\r\n"},
        WriteCase{"KeepsLineFeedFile", "[Service]\nWebHost=a\n", "Config", "Sort", "0",
                  "[Service]\nWebHost=a\n[Config]\nSort=0\n"},
        WriteCase{"EndsAnUnfinishedLastLine", "[Config]\r\nSort=1", "Config", "Area", "2",
                  "[Config]\r\nSort=1\r\nArea=2\r\n"},
        WriteCase{"ReplacesUnfinishedLastLine", "[Config]\r\nSort=1", "Config", "Sort", "2", "[Config]\r\nSort=2"},
        WriteCase{"EmptyFile", "", "Config", "Sort", "0", "[Config]\r\nSort=0\r\n"},
        WriteCase{"KeepsByteOrderMark", "\xEF\xBB\xBF[Config]\r\nSort=1\r\n", "config", "sort", "2",
                  "\xEF\xBB\xBF[Config]\r\nSort=2\r\n"},
        WriteCase{"CommentLookingLikeKeyStays", "[Config]\r\n;Sort=1\r\n", "Config", "Sort", "2",
                  "[Config]\r\n;Sort=1\r\nSort=2\r\n"}),
    lumio::test::CaseName());

TEST(ProfileWrite, NewFileHoldsTheKeysInWriteOrder)
{
    TempDir dir;
    const auto file = dir / "lmp.ini";
    WriteProfileString(file, "Config", "Sort", "0");
    WriteProfileString(file, "Config", "Option1", "1");
    WriteProfileString(file, "Config", "Area", "13");
    WriteProfileString(file, "Config", "SelArea", "10");
    WriteProfileString(file, "Config", "Category", "");
    WriteProfileString(file, "Config", "Area", "0");
    EXPECT_EQ(ReadFileBytes(file), "[Config]\r\nSort=0\r\nOption1=1\r\nArea=0\r\nSelArea=10\r\nCategory=\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1)
        << "no temporary file left behind";
}

TEST(ProfileWrite, ReadOnlyFileThrowsNamingItAndStaysUnchanged)
{
    TempDir dir;
    const auto file = dir / "lmp.ini";
    const std::string before = "[Config]\r\nSort=1\r\n";
    WriteFileBytes(file, before);
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    try {
        WriteProfileString(file, "Config", "Sort", "2");
        FAIL() << "no error for a read-only file";
    } catch (const ProfileError& error) {
        EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
    }
    EXPECT_EQ(ReadFileBytes(file), before);
}

TEST(ProfileWrite, MissingFolderThrows)
{
    TempDir dir;
    EXPECT_THROW(WriteProfileString(dir / "db" / "lmp.ini", "Config", "Sort", "0"), ProfileError);
    EXPECT_FALSE(std::filesystem::exists(dir / "db"));
}

TEST(ProfileWrite, KeepsTheFilePermissions)
{
    TempDir dir;
    const auto file = dir / "lmp.ini";
    WriteFileBytes(file, "[Config]\r\nSort=1\r\n");
    ::chmod(file.c_str(), 0640);
    WriteProfileString(file, "Config", "Sort", "2");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(ProfileWrite, WritesThroughALinkToItsTarget)
{
    TempDir dir;
    WriteFileBytes(dir / "real.ini", "[Config]\r\nSort=1\r\n");
    std::filesystem::create_symlink(dir / "real.ini", dir / "lmp.ini");
    WriteProfileString(dir / "lmp.ini", "Config", "Sort", "2");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "lmp.ini"));
    EXPECT_EQ(ReadFileBytes(dir / "real.ini"), "[Config]\r\nSort=2\r\n");
}

struct BadEntryCase {
    friend void PrintTo(const BadEntryCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    std::string section;
    std::string key;
    std::string value;
};

class ProfileBadEntryTest : public ::testing::TestWithParam<BadEntryCase> {};

TEST_P(ProfileBadEntryTest, IsRefusedWithoutTouchingTheFile)
{
    TempDir dir;
    const std::string before = "[Config]\r\nSort=1\r\n";
    WriteFileBytes(dir / "lmp.ini", before);
    EXPECT_THROW(WriteProfileString(dir / "lmp.ini", GetParam().section, GetParam().key, GetParam().value),
                 ProfileError);
    EXPECT_EQ(ReadFileBytes(dir / "lmp.ini"), before);
}

INSTANTIATE_TEST_SUITE_P(Entries, ProfileBadEntryTest,
                         ::testing::Values(BadEntryCase{"LineBreakInValue", "Config", "Sort", "1\r\n[Service]"},
                                           BadEntryCase{"EqualsInKey", "Config", "So=rt", "1"},
                                           BadEntryCase{"BracketInSection", "Con]fig", "Sort", "1"},
                                           BadEntryCase{"EmptyKey", "Config", "", "1"},
                                           BadEntryCase{"ZeroByteInValue", "Config", "Sort", std::string("1\0", 2)}),
                         lumio::test::CaseName());

} // namespace
