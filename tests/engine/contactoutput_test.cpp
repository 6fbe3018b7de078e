// The output of the contact pass: the exact bytes of the file (code page 932, quoted,
// CR LF, the formula guard), names written back as the harvest had them, the whole-file
// replace, and the output's name beside the input.
#include "casename.h"
#include "engine/contactpass/contactinput.h"
#include "engine/output/contactoutput.h"
#include "engine/output/csvwriter.h"
#include "fixture.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>

namespace lumio {
namespace {

using test::ReadFileBytes;
using test::Sjis;
using test::TempDir;
using test::WriteFileBytes;

// The eight output columns in their order, each quoted, with the header ending in CR LF; it is
// written here in UTF-8 and passed through Sjis wherever it is compared with file bytes.
const std::string kHeader = "\"店舗名\",\"ページURL\",\"ホームページ\",\"問い合わせフォーム\",\"メールアドレス\","
                            "\"SNS\",\"営業お断り\",\"状態\"\r\n";

// Several emails or SNS links are joined into one cell with a single space, a true refusal is
// written as あり, and an empty list or a false refusal is written as an empty quoted cell.
TEST(ContactOutput, ExactBytes)
{
    ContactRow found;
    found.name = "麺屋 \"一\"";
    found.pageUrl = "https://w/place?gid=G1";
    found.homePage = "https://menya.example/";
    found.inquiryForm = "https://menya.example/contact";
    found.emails = {"info@menya.example", "shop@menya.example"};
    found.sns = {"https://instagram.com/menya", "https://x.com/menya"};
    found.refusal = true;
    found.state = ContactState::Found;
    // Texts from a stranger's site that a spreadsheet would run as formulas.
    ContactRow hostile;
    // The guard's apostrophe goes inside the quotes, before the doubled inner quotes; a leading
    // "-" in the email cell gets one as well.
    hostile.name = "=HYPERLINK(\"http://evil.example\")";
    hostile.pageUrl = "https://w/place?gid=G2";
    hostile.homePage = "http://evil.example/";
    hostile.emails = {"-x@evil.example"};
    hostile.state = ContactState::NoContact;
    // A character code page 932 cannot hold becomes "?".
    ContactRow noSite;
    // The four-byte sequence becomes a single "?", and the state is left unset, so the row shows
    // that a default row is written as サイトなし.
    noSite.name = "\xF0\x9F\x8D\x9C"
                  "店";
    noSite.pageUrl = "https://w/place?gid=G3";

    TempDir dir;
    const std::string path = (dir / "out.csv").string();
    // Seeded with text so the check below shows that a successful write clears the error.
    std::string error = "left over";
    ASSERT_TRUE(WriteContactCsv(path, {found, hostile, noSite}, error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(ReadFileBytes(path),
              Sjis(kHeader
                   + "\"麺屋 \"\"一\"\"\",\"https://w/place?gid=G1\",\"https://menya.example/\","
                     "\"https://menya.example/contact\",\"info@menya.example shop@menya.example\","
                     "\"https://instagram.com/menya https://x.com/menya\",\"あり\",\"取得済\"\r\n"
                     "\"'=HYPERLINK(\"\"http://evil.example\"\")\",\"https://w/place?gid=G2\",\"http://evil.example/\","
                     "\"\",\"'-x@evil.example\",\"\",\"\",\"連絡先なし\"\r\n"
                     "\"?店\",\"https://w/place?gid=G3\",\"\",\"\",\"\",\"\",\"\",\"サイトなし\"\r\n"));
}

// An empty list of rows still writes the header line.
TEST(ContactOutput, HeaderOnlyWithoutRows)
{
    TempDir dir;
    std::string error;
    ASSERT_TRUE(WriteContactCsv((dir / "out.csv").string(), {}, error)) << error;
    EXPECT_EQ(ReadFileBytes(dir / "out.csv"), Sjis(kHeader));
}

// Each state against its text; an otherwise empty row gives seven empty quoted cells before the
// state, and the line that FormatContactRow returns carries no CR LF.
TEST(ContactOutput, StateTexts)
{
    const std::pair<ContactState, std::string> states[] = {
        {ContactState::NoSite, "サイトなし"},
        {ContactState::AddressRefused, "対象外のアドレス"},
        {ContactState::RobotsDenied, "robots.txtで不可"},
        {ContactState::NoAnswer, "応答なし"},
        {ContactState::Found, "取得済"},
        {ContactState::NoContact, "連絡先なし"},
    };
    for (const auto& [state, text] : states) {
        ContactRow row;
        row.state = state;
        EXPECT_EQ(ContactStateText(state), text);
        EXPECT_EQ(FormatContactRow(row), Sjis("\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"" + text + "\""));
    }
}

// A name read from the harvest's file is written back with the harvest's bytes, so the two
// files can be matched on it; the characters here have more than one code in code page 932.
TEST(ContactOutput, NamesKeepTheHarvestsBytes)
{
    PlaceRow place;
    place[kColName] = Sjis("㈱髙島屋① ﾗｰﾒﾝ～");
    place[kColPageUrl] = "https://w/place?gid=G1";
    // The input file is built with the harvest's own header and row format, so the name reaches
    // the contact row only by way of ParseContactInput.
    const std::string file = std::string(CsvHeaderLine()) + "\r\n" + FormatCsvRow(place) + "\r\n";
    const ContactInput input = ParseContactInput(file);
    ASSERT_EQ(input.entries.size(), 1u);
    ContactRow row;
    row.name = input.entries[0].name;
    row.pageUrl = input.entries[0].pageUrl;
    const std::string line = FormatContactRow(row);
    // The name's length plus its two quotes is taken from the start of the line; this name has no
    // quote to double, so that length matches CsvField of the harvest's bytes exactly.
    EXPECT_EQ(line.substr(0, place[kColName].size() + 2), CsvField(place[kColName]));
}

TEST(ContactOutput, ReplacesTheOldFileWholeAndKeepsItsPermissions)
{
    TempDir dir;
    const std::filesystem::path path = dir / "out.csv";
    WriteFileBytes(path, std::string(10000, 'x'));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    std::string error;
    ASSERT_TRUE(WriteContactCsv(path.string(), {}, error)) << error;
    EXPECT_EQ(ReadFileBytes(path), Sjis(kHeader));
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "a temporary file is left";
}

// The write fails into a folder that does not exist; the message names the path, and the folder is
// not created.
TEST(ContactOutput, FailureIsReported)
{
    TempDir dir;
    const std::string path = (dir / "no-such-folder" / "out.csv").string();
    std::string error;
    EXPECT_FALSE(WriteContactCsv(path, {ContactRow{}}, error));
    EXPECT_NE(error.find("連絡先の CSV を書き込めません"), std::string::npos) << error;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir / "no-such-folder"));
}

// An input path and the output path expected beside it.
struct PathCase {
    const char* name;
    std::string input;
    std::string output;
};

LUMIO_PRINT_CASES_BY_NAME()

class ContactOutputPathOf : public testing::TestWithParam<PathCase> {};

TEST_P(ContactOutputPathOf, Input)
{
    EXPECT_EQ(ContactOutputPath(GetParam().input), GetParam().output);
}

// A final ".csv" in any letter case is replaced by _連絡先.csv. Any other extension, any earlier
// ".csv" and a folder named like one are kept, and bytes that are not UTF-8 pass through
// unchanged. For example, "a/.csv" becomes "a/_連絡先.csv".
INSTANTIATE_TEST_SUITE_P(Paths, ContactOutputPathOf,
                         testing::Values(PathCase{"Absolute", "/home/u/取得/東京_ラーメン.csv",
                                                  "/home/u/取得/東京_ラーメン_連絡先.csv"},
                                         PathCase{"Relative", "harvest.csv", "harvest_連絡先.csv"},
                                         PathCase{"UpperCaseExtension", "a/b.CSV", "a/b_連絡先.csv"},
                                         PathCase{"OtherExtensionKept", "a/b.txt", "a/b.txt_連絡先.csv"},
                                         PathCase{"OnlyTheLastExtension", "a/b.csv.csv", "a/b.csv_連絡先.csv"},
                                         PathCase{"FolderNamedCsv", "x.csv/data", "x.csv/data_連絡先.csv"},
                                         PathCase{"NameIsOnlyTheExtension", "a/.csv", "a/_連絡先.csv"},
                                         PathCase{"BytesKept", "./a//\x93X\xFF.csv", "./a//\x93X\xFF_連絡先.csv"}),
                         test::CaseName());

} // namespace
} // namespace lumio
