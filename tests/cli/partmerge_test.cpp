// --merge and the CSV reader under it: parts joined in part order with one header, the
// first row of each place with --unique, and the output replaced whole and safely.
#include "casename.h"
#include "cli/partmerge.h"
#include "common/outputlock.h"
#include "engine/model/placerow.h"
#include "engine/output/csvreader.h"
#include "partfolder.h"
#include "tempdir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sstream>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

using test::PartFolder;
using test::ReadFileBytes;
using test::WriteFileBytes;

std::string Row(const std::string& name, const std::string& pageUrl)
{
    return test::CsvRow(name, pageUrl);
}

std::string Header()
{
    return test::CsvHeader();
}

TEST(CsvReader, GivesEachRecordsBytesAndFields)
{
    const std::string first = Row("A", "u1");
    const std::string second = Row("B\"x", "u2");
    std::istringstream in(Header() + first + second);
    CsvReader reader(in);
    CsvRecord record;
    ASSERT_TRUE(reader.Next(record));
    EXPECT_EQ(record.bytes, Header());
    ASSERT_TRUE(reader.Next(record));
    EXPECT_EQ(record.bytes, first);
    ASSERT_TRUE(reader.Next(record));
    EXPECT_EQ(record.bytes, second);
    ASSERT_EQ(record.fields.size(), kPlaceColumnCount);
    EXPECT_EQ(record.fields[kColName], "B\"x");
    EXPECT_EQ(record.fields[kColIntro], "say \"hi\", then\r\nleave");
    EXPECT_EQ(record.fields[kColPageUrl], "u2");
    EXPECT_FALSE(reader.Next(record));
}

struct MalformedCase {
    const char* name;
    const char* bytes;
    const char* message;
};

class MalformedCsv : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedCsv, IsRefusedWithTheReason)
{
    std::istringstream in(std::string("\"ok\"\r\n") + GetParam().bytes);
    CsvReader reader(in);
    CsvRecord record;
    ASSERT_TRUE(reader.Next(record));
    try {
        reader.Next(record);
        FAIL() << "accepted";
    } catch (const CsvFormatError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("2 行目"), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, MalformedCsv,
                         testing::Values(MalformedCase{"Unquoted", "a,\"b\"\r\n", "始まって"},
                                         MalformedCase{"QuoteNeverClosed", "\"a,b\r\n", "閉じない"},
                                         MalformedCase{"CutOffLine", "\"a\",\"b\"", "行末"},
                                         MalformedCase{"BareLineFeed", "\"a\"\n", "行末"},
                                         MalformedCase{"TextAfterQuote", "\"a\"b\r\n", "行末"}),
                         [](const testing::TestParamInfo<MalformedCase>& row) { return std::string(row.param.name); });

struct OrderCase {
    const char* name;
    std::vector<int> given; // indexes into the three parts
    bool uniqueRows;
};

class MergeOrder : public testing::TestWithParam<OrderCase> {};

// Parts come in any order and go out in part order; one row per place goes by the place
// id, whatever host its page URL was written with.
TEST_P(MergeOrder, WritesThePartsInPartOrder)
{
    PartFolder folder;
    const std::vector<std::filesystem::path> three = folder.ThreeParts();
    std::vector<std::filesystem::path> given;
    for (int index : GetParam().given)
        given.push_back(three[static_cast<std::size_t>(index)]);
    const std::size_t rows = MergeParts(given, folder / "all.csv", GetParam().uniqueRows).rows;
    EXPECT_EQ(rows, GetParam().uniqueRows ? 2u : 3u);
    EXPECT_EQ(ReadFileBytes(folder / "all.csv"), PartFolder::ThreePartsMerged(GetParam().uniqueRows));
    // Nothing but the output was added: no scratch file is left.
    EXPECT_EQ(folder.Snapshot().size(), 7u);
}

INSTANTIATE_TEST_SUITE_P(Table, MergeOrder,
                         testing::Values(OrderCase{"InOrder", {0, 1, 2}, false},
                                         OrderCase{"Reversed", {2, 1, 0}, false},
                                         OrderCase{"Shuffled", {1, 2, 0}, false},
                                         OrderCase{"UniqueInOrder", {0, 1, 2}, true},
                                         OrderCase{"UniqueLastFirst", {2, 0, 1}, true}),
                         test::CaseName());

TEST(PartMerge, ReplacesTheOutputKeepingItsPermissions)
{
    PartFolder folder;
    WriteFileBytes(folder / "all.csv", "an older file");
    ASSERT_EQ(::chmod((folder / "all.csv").c_str(), 0640), 0);
    MergeParts(folder.ThreeParts(), folder / "all.csv", false);
    EXPECT_EQ(ReadFileBytes(folder / "all.csv"), PartFolder::ThreePartsMerged(false));
    struct stat status {};
    ASSERT_EQ(::stat((folder / "all.csv").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.Snapshot().size(), 7u);
}

// A link placed where a fixed scratch name would be is neither followed nor removed.
TEST(PartMerge, LinkAtAScratchNameIsLeftAlone)
{
    PartFolder folder;
    WriteFileBytes(folder / "victim.txt", "keep me");
    std::filesystem::create_symlink(folder / "victim.txt", folder / "all.csv.merging");
    MergeParts(folder.ThreeParts(), folder / "all.csv", false);
    EXPECT_EQ(ReadFileBytes(folder / "all.csv"), PartFolder::ThreePartsMerged(false));
    EXPECT_EQ(ReadFileBytes(folder / "victim.txt"), "keep me");
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "all.csv.merging"));
    EXPECT_EQ(folder.Snapshot().size(), 9u);
}

// The output is locked while the merge writes it, as a run locks its output.
TEST(PartMerge, HoldsTheRunsLockOnTheOutputUntilItIsInPlace)
{
    PartFolder folder;
    const std::vector<std::filesystem::path> parts = folder.ThreeParts();
    OutputLock lock;
    ASSERT_EQ(lock.Acquire(folder / "all.csv", true), LockOutcome::Locked);
    EXPECT_THROW(MergeParts(parts, folder / "all.csv", false), MergeOutputRefused);
    EXPECT_EQ(ReadFileBytes(folder / "all.csv"), "");
    lock.Release();
    MergeParts(parts, folder / "all.csv", false);
    EXPECT_EQ(ReadFileBytes(folder / "all.csv"), PartFolder::ThreePartsMerged(false));
}

} // namespace
} // namespace lumio
