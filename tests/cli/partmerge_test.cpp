// --merge and the CSV reader under it: parts joined in order with one header, the first
// row of each place with --unique, and refused parts that leave nothing behind.
#include "casename.h"
#include "cli/partmerge.h"
#include "engine/csvreader.h"
#include "engine/csvwriter.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// A row whose fields carry what the reader must get right: a quote, a comma, a line end.
std::string Row(const std::string& name, const std::string& pageUrl)
{
    PlaceRow row;
    row[kColName] = name;
    row[kColIntro] = "say \"hi\", then\r\nleave";
    row[kColPageUrl] = pageUrl;
    return FormatCsvRow(row) + "\r\n";
}

std::string Header()
{
    return std::string(CsvHeaderLine()) + "\r\n";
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

class PartMerge : public testing::Test {
protected:
    std::filesystem::path Part(const std::string& name, const std::string& bytes)
    {
        WriteFileBytes(dir_ / name, bytes);
        return dir_ / name;
    }

    TempDir dir_;
};

TEST_F(PartMerge, JoinsThePartsInTheOrderGivenUnderOneHeader)
{
    const auto one = Part("1.csv", Header() + Row("A", "u1") + Row("B", "u2"));
    const auto empty = Part("2.csv", Header());
    const auto three = Part("3.csv", Header() + Row("C", "u1"));

    EXPECT_EQ(MergeParts({three, empty, one}, dir_ / "all.csv", false), 3u);
    EXPECT_EQ(ReadFileBytes(dir_ / "all.csv"), Header() + Row("C", "u1") + Row("A", "u1") + Row("B", "u2"));

    EXPECT_EQ(MergeParts({one, empty, three}, dir_ / "unique.csv", true), 2u);
    EXPECT_EQ(ReadFileBytes(dir_ / "unique.csv"), Header() + Row("A", "u1") + Row("B", "u2"));
}

struct RefusedPartCase {
    const char* name;
    std::string secondPart;
    bool journal;
    const char* message;
};

class RefusedPart : public PartMerge, public testing::WithParamInterface<RefusedPartCase> {};

TEST_P(RefusedPart, NamesThePartAndWritesNothing)
{
    const auto good = Part("1.csv", Header() + Row("A", "u1"));
    const auto bad = Part("2.csv", GetParam().secondPart);
    if (GetParam().journal)
        WriteFileBytes(JournalOf(bad), "");
    try {
        MergeParts({good, bad}, dir_ / "all.csv", false);
        FAIL() << "merged";
    } catch (const PartRefused& error) {
        EXPECT_NE(std::string(error.what()).find(bad.string()), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "all.csv"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), GetParam().journal ? 3 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedPart,
    testing::Values(RefusedPartCase{"Unfinished", Header() + Row("B", "u2"), true, ".journal"},
                    RefusedPartCase{"OtherHeader", "\"name\"\r\n" + Row("B", "u2"), false, "見出し"},
                    RefusedPartCase{"Empty", "", false, "見出し"},
                    RefusedPartCase{"CutOffRow", Header() + Row("B", "u2").substr(0, 20), false, "形"},
                    RefusedPartCase{"TooFewColumns", Header() + "\"a\",\"b\"\r\n", false, "22"}),
    [](const testing::TestParamInfo<RefusedPartCase>& row) { return std::string(row.param.name); });

TEST_F(PartMerge, MissingPartIsRefused)
{
    EXPECT_THROW(MergeParts({dir_ / "none.csv"}, dir_ / "all.csv", false), PartRefused);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "all.csv"));
}

TEST_F(PartMerge, OutputThatCannotBeWritten)
{
    const auto one = Part("1.csv", Header());
    EXPECT_THROW(MergeParts({one}, dir_ / "missing" / "all.csv", false), MergeOutputError);
}

} // namespace
} // namespace lumio
