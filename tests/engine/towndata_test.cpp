// The town data read from the town file the build makes (db/towns.db), checked against
// the rows of data/towns/towns.tsv it is built from.
#include "engine/towns/towndata.h"

#include "refdb/sqlite_connection.h"

#include "casename.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

using test::TempDir;
using test::WriteFileBytes;

const TownData& ShippedTowns()
{
    // Opened once on first use and shared by every test here, so a file that fails to open throws
    // in whichever test reaches it first.
    static const TownData data(LUMIO_TOWNS_DB);
    return data;
}

// The town column of towns.tsv for one municipality number, in the file's order.
std::vector<std::string> SourceRows(const std::string& cid)
{
    // Bytes are compared as they stand. If the file is missing, getline fails and the list stays
    // empty.
    std::ifstream in(std::string(LUMIO_TOWN_SOURCES) + "/towns.tsv", std::ios::binary);
    std::vector<std::string> towns;
    std::string line;
    std::getline(in, line); // the header
    while (std::getline(in, line)) {
        // The municipality number is the second tab-separated field and the town the third.
        const std::size_t first = line.find('\t');
        const std::size_t second = line.find('\t', first + 1);
        const std::size_t third = line.find('\t', second + 1);
        // compare matches the whole field, so cid "1101" does not match a field "11010".
        if (line.compare(first + 1, second - first - 1, cid) == 0)
            towns.push_back(line.substr(second + 1, third - second - 1));
    }
    return towns;
}

const CityTown* FindTown(const std::vector<CityTown>& towns, std::string_view name)
{
    const auto found = std::find_if(towns.begin(), towns.end(), [&](const CityTown& t) { return t.name == name; });
    // The first town with exactly this name, or nullptr.
    return found == towns.end() ? nullptr : &*found;
}

struct CityCase {
    const char* name;
    const char* cityText;
    const char* cid;
    // The expected count of towns, including those that only group blocks.
    std::size_t towns;
    std::size_t blocks;
};

class TownsOfCityTest : public testing::TestWithParam<CityCase> {};

// Every row of the city is searched exactly once: as a block, or as a town of its own name.
TEST_P(TownsOfCityTest, CoverEveryRowOnce)
{
    const CityCase& row = GetParam();
    const std::vector<CityTown> towns = ShippedTowns().TownsOfCity(row.cityText);
    const std::vector<std::string> source = SourceRows(row.cid);
    const std::set<std::string> sourceSet(source.begin(), source.end());

    std::size_t blocks = 0;
    std::vector<std::string> searched;
    for (const CityTown& town : towns) {
        EXPECT_FALSE(town.name.empty());
        // A town name counts as searched only when it is itself a row. A town that only groups
        // blocks, such as one made from "…一丁目" rows, adds nothing of its own.
        if (sourceSet.contains(town.name))
            searched.push_back(town.name);
        for (const std::string& block : town.blocks) {
            // Each block starts with its town's name and ends in 丁目, with a numeral between them,
            // hence the strict length check.
            EXPECT_TRUE(block.starts_with(town.name) && block.ends_with("丁目")) << town.name << " / " << block;
            EXPECT_GT(block.size(), town.name.size() + std::string_view("丁目").size()) << block;
            searched.push_back(block);
        }
        blocks += town.blocks.size();
    }
    EXPECT_EQ(towns.size(), row.towns);
    EXPECT_EQ(blocks, row.blocks);
    // The value is towns plus blocks, so Shinjuku gives 94 + 80 = 174.
    EXPECT_EQ(ShippedTowns().MostSplitSearches(row.cityText), static_cast<int>(row.towns + row.blocks));
    // Equal counts and equal sets together mean no row is searched twice and none is left out, as
    // long as the rows are distinct.
    EXPECT_EQ(searched.size(), source.size());
    EXPECT_EQ(std::set<std::string>(searched.begin(), searched.end()), sourceSet);
}

// Toshima, the unknown city and Sapporo itself (without a ward) all match no towns and no rows.
INSTANTIATE_TEST_SUITE_P(Rows, TownsOfCityTest,
                         testing::Values(CityCase{"Shinjuku", "東京都新宿区", "13104", 94, 80},
                                         CityCase{"Chiyoda", "東京都千代田区", "13101", 59, 87},
                                         CityCase{"SapporoChuoWard", "北海道札幌市中央区", "1101", 79, 984},
                                         CityCase{"HanamakiWithAChomeOnlyRow", "岩手県花巻市", "3205", 163, 41},
                                         CityCase{"AsahikawaBlocksApart", "北海道旭川市", "1204", 339, 2204},
                                         CityCase{"ToshimaHasNoTowns", "東京都利島村", "13362", 0, 0},
                                         CityCase{"UnknownCity", "東京都どこにもない市", "0", 0, 0},
                                         CityCase{"DesignatedCityItself", "北海道札幌市", "1100", 0, 0}),
                         test::CaseName());

TEST(TownsOfCity, TownsComeInTheOrderOfTheirFirstRow)
{
    const std::vector<CityTown> towns = ShippedTowns().TownsOfCity("東京都新宿区");
    ASSERT_GE(towns.size(), 3u);
    EXPECT_EQ(towns[0].name, "愛住町");
    EXPECT_EQ(towns[1].name, "赤城下町");
    EXPECT_EQ(towns[2].name, "赤城元町");
    const CityTown* nishiShinjuku = FindTown(towns, "西新宿");
    ASSERT_NE(nishiShinjuku, nullptr);
    // The eight blocks are grouped under the town 西新宿 in row order.
    EXPECT_EQ(nishiShinjuku->blocks,
              (std::vector<std::string>{"西新宿一丁目", "西新宿二丁目", "西新宿三丁目", "西新宿四丁目", "西新宿五丁目",
                                        "西新宿六丁目", "西新宿七丁目", "西新宿八丁目"}));
}

TEST(TownsOfCity, RowThatIsOnlyAChomeIsATownOfItsOwn)
{
    const std::vector<CityTown> towns = ShippedTowns().TownsOfCity("岩手県花巻市");
    // A row that is only a chome, with no name before it, becomes a town under its own text with
    // no blocks, rather than a town with an empty name.
    const CityTown* town = FindTown(towns, "十二丁目");
    ASSERT_NE(town, nullptr);
    EXPECT_TRUE(town->blocks.empty());
    EXPECT_EQ(FindTown(towns, ""), nullptr);
}

TEST(TownsOfCity, BlocksFarApartInTheRowsStayTogetherInRowOrder)
{
    const std::vector<std::string> source = SourceRows("1204");
    const auto rowOf = [&](std::string_view name) {
        // The row index of the name, or the row count when the name is absent.
        return std::find(source.begin(), source.end(), name) - source.begin();
    };
    // The rows of パルプ町一条 lie hundreds of rows apart: the case the grouping is for.
    ASSERT_GT(rowOf("パルプ町一条二丁目") - rowOf("パルプ町一条一丁目"), 1);

    const std::vector<CityTown> towns = ShippedTowns().TownsOfCity("北海道旭川市");
    const CityTown* pulp = FindTown(towns, "パルプ町一条");
    ASSERT_NE(pulp, nullptr);
    EXPECT_EQ(pulp->blocks, (std::vector<std::string>{"パルプ町一条一丁目", "パルプ町一条二丁目", "パルプ町一条三丁目",
                                                      "パルプ町一条四丁目", "パルプ町一条五丁目", "パルプ町一条六丁目",
                                                      "パルプ町一条七丁目", "パルプ町一条八丁目"}));
    // Row order, not the numerals' order: 十丁目 comes right after 一丁目 in the data.
    const CityTown* street = FindTown(towns, "一条通");
    ASSERT_NE(street, nullptr);
    // In row order 一丁目 comes first, then 十丁目 to 十九丁目 at indexes 1 to 10, so 二丁目 lands at index 11.
    ASSERT_EQ(street->blocks.size(), 25u);
    EXPECT_EQ(street->blocks[0], "一条通一丁目");
    EXPECT_EQ(street->blocks[1], "一条通十丁目");
    EXPECT_EQ(street->blocks[2], "一条通十一丁目");
    EXPECT_EQ(street->blocks[11], "一条通二丁目");
}

struct SpellingCase {
    const char* name;
    // The spelling the data uses; the other field holds the same city written with the other ケ/ヶ
    // form.
    const char* asData;
    const char* other;
};

class CitySpellingTest : public testing::TestWithParam<SpellingCase> {};

TEST_P(CitySpellingTest, SmallKeAndKeReadAlike)
{
    const std::vector<CityTown> asData = ShippedTowns().TownsOfCity(GetParam().asData);
    ASSERT_FALSE(asData.empty());
    const std::vector<CityTown> other = ShippedTowns().TownsOfCity(GetParam().other);
    // Both spellings must give the same towns element by element, so the city lookup treats ケ and
    // ヶ alike.
    ASSERT_EQ(other.size(), asData.size());
    for (std::size_t i = 0; i < asData.size(); ++i) {
        EXPECT_EQ(other[i].name, asData[i].name);
        EXPECT_EQ(other[i].blocks, asData[i].blocks);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CitySpellingTest,
                         testing::Values(SpellingCase{"ChigasakiWrittenWithKe", "神奈川県茅ヶ崎市", "神奈川県茅ケ崎市"},
                                         SpellingCase{"KamagayaWrittenWithSmallKe", "千葉県鎌ケ谷市",
                                                      "千葉県鎌ヶ谷市"}),
                         test::CaseName());

TEST(TownsOfCity, TwoSpellingsOfOneTownAreOneTown)
{
    // towns.tsv lists 大北山蓮ケ谷町 and 大北山蓮ヶ谷町 of 京都市北区 as two rows.
    const std::vector<CityTown> towns = ShippedTowns().TownsOfCity("京都府京都市北区");
    // Two spellings of one town make 432 rows but 431 towns.
    EXPECT_EQ(SourceRows("26101").size(), 432u);
    EXPECT_EQ(towns.size(), 431u);
    const auto spelled = std::count_if(towns.begin(), towns.end(),
                                       [](const CityTown& t) { return FoldTownName(t.name) == "大北山蓮ケ谷町"; });
    EXPECT_EQ(spelled, 1);
}

struct BadFileCase {
    const char* name;
    // Builds the unusable file or folder at the given path.
    void (*make)(const std::filesystem::path& file);
};

void MakeTownLikeFile(const std::filesystem::path& file, int applicationId, int version)
{
    SqliteConnection db = SqliteConnection::OpenReadWrite(file);
    db.Execute("PRAGMA application_id = " + std::to_string(applicationId));
    db.Execute("PRAGMA user_version = " + std::to_string(version));
    // Adding an unrelated table gives the file real content without the tables a town file has.
    db.Execute("CREATE TABLE other (x)");
}

class TownDataOpenTest : public testing::TestWithParam<BadFileCase> {};

TEST_P(TownDataOpenTest, RefusesWhatIsNoTownFile)
{
    TempDir dir;
    const std::filesystem::path file = dir / "towns.db";
    GetParam().make(file);
    try {
        // Opening must fail in the constructor, and the message must name 町域データ and the path.
        TownData data(file);
        FAIL() << "opened";
    } catch (const TownDataError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("町域データ"), std::string::npos) << message;
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    }
}

// The cases are: nothing made, a folder, 8192 bytes of 'x', and an empty file. There is also an
// SQLite file with application id 0, and the same id given to the marked cases with version 2, and
// with version 1 but no town tables.
INSTANTIATE_TEST_SUITE_P(
    Rows, TownDataOpenTest,
    testing::Values(
        BadFileCase{"Missing", [](const std::filesystem::path&) {}},
        BadFileCase{"Folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); }},
        BadFileCase{"NotSqlite", [](const std::filesystem::path& f) { WriteFileBytes(f, std::string(8192, 'x')); }},
        BadFileCase{"Empty", [](const std::filesystem::path& f) { WriteFileBytes(f, ""); }},
        BadFileCase{"OtherDatabase", [](const std::filesystem::path& f) { MakeTownLikeFile(f, 0, 1); }},
        BadFileCase{"LaterVersion", [](const std::filesystem::path& f) { MakeTownLikeFile(f, 0x4C4D5457, 2); }},
        BadFileCase{"MarkedButWithoutTables",
                    [](const std::filesystem::path& f) { MakeTownLikeFile(f, 0x4C4D5457, 1); }}),
    test::CaseName());

} // namespace
} // namespace lumio
