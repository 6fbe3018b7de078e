// The input of the contact pass: the harvest CSV as the program writes it and as a
// spreadsheet saves it again, the columns found by name, one entry per place, and the
// files that are refused with the row or column named.
#include "casename.h"
#include "engine/contactpass/contactinput.h"
#include "engine/output/csvwriter.h"
#include "fixture.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>
#include <vector>

namespace lumio {
namespace {

using test::Sjis;
using test::TempDir;
using test::WriteFileBytes;

struct Shop {
    std::string name;
    std::string homePage;
    std::string pageUrl;
    std::string placeId;
    long long row;
};

struct ReadCase {
    const char* name;
    std::string utf8; // the file's text, written in code page 932
    std::vector<Shop> shops;
};

struct RefusedCase {
    const char* name;
    std::string rawPrefix; // bytes before the text
    std::string utf8;
    std::string message;
};

LUMIO_PRINT_CASES_BY_NAME()

const std::string kHead = "店舗名,ホームページ,ページURL";

class ContactInputReads : public testing::TestWithParam<ReadCase> {};

TEST_P(ContactInputReads, Entries)
{
    const ContactInput input = ParseContactInput(Sjis(GetParam().utf8));
    const std::vector<Shop>& want = GetParam().shops;
    ASSERT_EQ(input.entries.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const ContactEntry& entry = input.entries[i];
        EXPECT_EQ(entry.name, want[i].name) << i;
        EXPECT_EQ(entry.homePage, want[i].homePage) << i;
        EXPECT_EQ(entry.pageUrl, want[i].pageUrl) << i;
        EXPECT_EQ(entry.placeId, want[i].placeId) << i;
        EXPECT_EQ(entry.row, want[i].row) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ContactInputReads,
    testing::Values(
        ReadCase{"QuotedAsTheProgramWrites",
                 "\"店舗名\",\"カテゴリ1\",\"ホームページ\",\"ページURL\"\r\n"
                 "\"麺屋 一\",\"ラーメン\",\"https://menya.example/\",\"https://w/place?gid=G1\"\r\n",
                 {{"麺屋 一", "https://menya.example/", "https://w/place?gid=G1", "G1", 2}}},
        ReadCase{"UnquotedWithLineFeeds",
                 kHead + "\n喫茶 二,http://kissa.example/,https://w/place?gid=G2\n蕎麦 三,,https://w/place?gid=G3\n",
                 {{"喫茶 二", "http://kissa.example/", "https://w/place?gid=G2", "G2", 2},
                  {"蕎麦 三", "", "https://w/place?gid=G3", "G3", 3}}},
        ReadCase{"CrLfWithoutLastLineEnd",
                 kHead + "\r\n喫茶,http://k.example/,https://w/place?gid=G2",
                 {{"喫茶", "http://k.example/", "https://w/place?gid=G2", "G2", 2}}},
        ReadCase{"CarriageReturnLineEnds",
                 kHead + "\rA,h,https://w/place?gid=G1\rB,h,https://w/place?gid=G2\r",
                 {{"A", "h", "https://w/place?gid=G1", "G1", 2}, {"B", "h", "https://w/place?gid=G2", "G2", 3}}},
        // A row whose field holds line ends is one row: the next one is row 3.
        ReadCase{"LineEndsInsideQuotes",
                 kHead + "\r\n\"一行目\r\n二行目\n\",h1,https://w/place?gid=G1\r\n三,h3,https://w/place?gid=G3\r\n",
                 {{"一行目\r\n二行目\n", "h1", "https://w/place?gid=G1", "G1", 2},
                  {"三", "h3", "https://w/place?gid=G3", "G3", 3}}},
        ReadCase{"DoubledQuotesAndCommasInside",
                 kHead + "\n\"Bar \"\"Q\"\", 本店\",\"\",\"https://w/place?gid=G1\"\n",
                 {{"Bar \"Q\", 本店", "", "https://w/place?gid=G1", "G1", 2}}},
        ReadCase{"ColumnsByNameInAnyOrder",
                 "ページURL,備考,ホームページ,店舗名\nhttps://w/place?gid=G1,メモ,http://a.example/,店\n",
                 {{"店", "http://a.example/", "https://w/place?gid=G1", "G1", 2}}},
        ReadCase{"FirstRowOfEachPlace",
                 kHead
                     + "\n一,h1,https://w/place?gid=G1\n二,h2,https://w/place?gid=G2\n"
                       "一の別名,h9,https://other/place?hl=ja&gid=G1\n三,h3,https://w/place?gid=G3\n",
                 {{"一", "h1", "https://w/place?gid=G1", "G1", 2},
                  {"二", "h2", "https://w/place?gid=G2", "G2", 3},
                  {"三", "h3", "https://w/place?gid=G3", "G3", 5}}},
        ReadCase{"RowsWithoutPageUrlAreAllKept",
                 kHead + "\nA,h,\nB,h,\n",
                 {{"A", "h", "", "", 2}, {"B", "h", "", "", 3}}},
        ReadCase{"EmptyRowsAndTrailingLineEndsSkipped", kHead + "\r\n,,\r\nA,h,u\r\n\r\n\n", {{"A", "h", "u", "u", 3}}},
        ReadCase{"HeaderOnly", kHead + "\r\n", {}}),
    test::CaseName());

class ContactInputRefuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(ContactInputRefuses, WithMessage)
{
    try {
        ParseContactInput(GetParam().rawPrefix + Sjis(GetParam().utf8));
        FAIL() << "accepted";
    } catch (const ContactInputError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ContactInputRefuses,
    testing::Values(
        RefusedCase{"Utf8BomButNotUtf8", "\xEF\xBB\xBF\x82\xA0", kHead + "\r\nA,h,u\r\n",
                    "UTF-8 の印で始まるのに UTF-8 として読めないファイルです。"
                    "このプログラムが書いた CSV か、シフトJIS（コードページ932）で保存した CSV を選んでください"},
        RefusedCase{"Empty", "", "", "ファイルが空です"}, RefusedCase{"OnlyLineEnds", "", "\r\n\n", "ファイルが空です"},
        RefusedCase{"MissingColumn", "", "店舗名,ページURL\nA,u\n", "列「ホームページ」がありません"},
        RefusedCase{"ColumnTwice", "", kHead + ",店舗名\nA,h,u,B\n", "列「店舗名」が2つ以上あります"},
        RefusedCase{"UnterminatedQuote", "", kHead + "\nA,h,u1\n\"B,h,u2\nC,h,u3\n", "3行目の引用符が閉じていません"},
        RefusedCase{"QuoteInUnquotedField", "", kHead + "\nA\"x,h,u\n",
                    "2行目の引用符で囲まれていない項目に引用符があります"},
        RefusedCase{"TextAfterClosingQuote", "", kHead + "\n\"A\"x,h,u\n",
                    "2行目の引用符の後に「,」も改行もありません"},
        RefusedCase{"FewerFields", "", kHead + "\nA,h,u1\nB,h\n", "3行目の項目の数（2）が見出しの行（3）と違います"},
        RefusedCase{"MoreFields", "", kHead + "\nA,h,u,x\n", "2行目の項目の数（4）が見出しの行（3）と違います"},
        RefusedCase{"BlankLineBetweenRows", "", kHead + "\nA,h,u1\n\nB,h,u2\n",
                    "3行目の項目の数（1）が見出しの行（3）と違います"},
        // Row 3 starts on the file's fourth line: rows are counted as a spreadsheet shows them.
        RefusedCase{"RowsCountedNotLines", "", kHead + "\n\"a\nb\",h,u1\nB,h\n",
                    "3行目の項目の数（2）が見出しの行（3）と違います"}),
    test::CaseName());

// The file as the harvest writes it: 22 quoted columns, code page 932, texts with line
// ends and quotes, a character with more than one code in code page 932.
TEST(ContactInput, ReadsTheHarvestsOwnFile)
{
    PlaceRow first;
    first[kColName] = Sjis("㈱麺屋 \"一\"");
    first[kColIntro] = Sjis("創業五十年。\r\n自家製麺");
    first[kColHomePage] = "https://menya.example/";
    first[kColPageUrl] = "https://w/place?gid=G1";
    PlaceRow second;
    second[kColName] = Sjis("喫茶 二");
    second[kColPageUrl] = "https://w/place?gid=G2";
    std::ostringstream out;
    CsvWriter writer(out);
    ASSERT_TRUE(writer.WriteHeader() && writer.WriteRow(first) && writer.WriteRow(second));

    TempDir dir;
    WriteFileBytes(dir / "harvest.csv", out.str());
    const ContactInput input = ReadContactInput((dir / "harvest.csv").string());
    ASSERT_EQ(input.entries.size(), 2u);
    EXPECT_EQ(input.entries[0].name, "㈱麺屋 \"一\"");
    EXPECT_EQ(input.entries[0].homePage, "https://menya.example/");
    EXPECT_EQ(input.entries[0].pageUrl, "https://w/place?gid=G1");
    EXPECT_EQ(input.entries[1].name, "喫茶 二");
    EXPECT_EQ(input.entries[1].homePage, "");
    EXPECT_EQ(input.entries[1].row, 3);
    EXPECT_EQ(input.checksum, InputChecksum(out.str()));
}

TEST(ContactInput, ChecksumIsFnv1aOfTheBytes)
{
    EXPECT_EQ(InputChecksum(""), "cbf29ce484222325");
    EXPECT_EQ(InputChecksum("a"), "af63dc4c8601ec8c");
    const std::string file = Sjis(kHead + "\r\nA,h,u\r\n");
    std::string edited = file;
    edited[edited.size() - 3] = 'v';
    EXPECT_EQ(ParseContactInput(file).checksum, InputChecksum(file));
    EXPECT_NE(ParseContactInput(edited).checksum, ParseContactInput(file).checksum);
}

// A missing file, a folder and a named pipe are refused at once (the pipe without
// waiting for a writer).
TEST(ContactInput, RefusesWhatIsNoFile)
{
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe.csv").c_str(), 0600), 0);
    for (const char* name : {"missing.csv", "", "pipe.csv"}) {
        const std::string path = (dir / name).string();
        try {
            ReadContactInput(path);
            ADD_FAILURE() << "accepted " << path;
        } catch (const ContactInputError& error) {
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        }
    }
}

// A file saved in UTF-8, with or without a byte order mark, is read as UTF-8: the same shops as the
// code page 932 file of the same text, and text code page 932 has no form for kept as it is.
TEST(ContactInput, ReadsUtf8WithAndWithoutByteOrderMark)
{
    const std::string text = "\"店舗名\",\"ホームページ\",\"ページURL\"\r\n"
                             "\"麺屋 一\",\"https://menya.example/\",\"https://w/place?gid=G1\"\r\n"
                             "ｶﾌｪ 二,http://cafe.example/,https://w/place?gid=G2\r\n";
    const ContactInput fromUtf8 = ParseContactInput(text);
    const ContactInput fromSjis = ParseContactInput(Sjis(text));
    ASSERT_EQ(fromUtf8.entries.size(), 2u);
    ASSERT_EQ(fromSjis.entries.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(fromUtf8.entries[i].name, fromSjis.entries[i].name) << i;
        EXPECT_EQ(fromUtf8.entries[i].homePage, fromSjis.entries[i].homePage) << i;
        EXPECT_EQ(fromUtf8.entries[i].placeId, fromSjis.entries[i].placeId) << i;
        EXPECT_EQ(fromUtf8.entries[i].row, fromSjis.entries[i].row) << i;
    }
    EXPECT_EQ(fromUtf8.entries[1].name, "ｶﾌｪ 二");
    EXPECT_EQ(fromUtf8.checksum, InputChecksum(text));

    // A spreadsheet's "CSV UTF-8", with a byte order mark: the same shops.
    const ContactInput marked = ParseContactInput("\xEF\xBB\xBF" + text);
    ASSERT_EQ(marked.entries.size(), 2u);
    EXPECT_EQ(marked.entries[0].name, fromSjis.entries[0].name);
    EXPECT_EQ(marked.entries[1].row, fromSjis.entries[1].row);
    EXPECT_EQ(marked.checksum, InputChecksum("\xEF\xBB\xBF" + text));

    const ContactInput beyond = ParseContactInput("店舗名,ホームページ,ページURL\n🍜 𠮷野家,h,u\n");
    ASSERT_EQ(beyond.entries.size(), 1u);
    EXPECT_EQ(beyond.entries[0].name, "🍜 𠮷野家");
}

// A file in neither encoding is refused as such, not for a column it may well have; a
// code page 932 file without the column is still told which one.
TEST(ContactInput, OtherEncodingsAreNamedNotTheirColumns)
{
    const std::string notSjis = "シフトJIS（コードページ932）の CSV ではありません（UTF-8 でもありません）。"
                                "このプログラムが書いた CSV か、シフトJIS で保存した CSV を選んでください";
    // UTF-8 with one Latin-1 byte in it (an edited file); UTF-16 (little-endian, with its mark).
    const std::string mixed = "店舗名,ホームページ,ページURL\nCaf\xE9,h,u\n";
    const std::string utf16 = std::string("\xFF\xFE\x97\x5E\x16\x82\x0D\x54,\0h\0\n\0", 14);
    for (const std::string& bytes : {mixed, utf16}) {
        try {
            ParseContactInput(bytes);
            ADD_FAILURE() << "accepted";
        } catch (const ContactInputError& error) {
            EXPECT_EQ(std::string(error.what()), notSjis);
        }
    }
    try {
        ParseContactInput(Sjis("店舗名,ページURL\nA,u\n"));
        ADD_FAILURE() << "accepted";
    } catch (const ContactInputError& error) {
        EXPECT_EQ(std::string(error.what()), "列「ホームページ」がありません");
    }
}

} // namespace
} // namespace lumio
