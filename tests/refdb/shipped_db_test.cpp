// The five queries on the database the build ships in db/lmp_data.db.
#include "refdb/refdb.h"
#include "refdb_test_support.h"

#include "common/codepage.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <map>
#include <set>

namespace lumio {
namespace {

using test::Ansi;
using test::Describe;
using test::Utf8;

class ShippedDbTest : public ::testing::Test {
protected:
    void SetUp() override { db_ = RefDatabase::Open(test::ShippedDb()); }
    std::unique_ptr<RefDatabase> db_;
};

// The prefecture names of the source file, in its order.
std::vector<std::string> SourcePrefectures()
{
    std::ifstream in(std::string(LUMIO_REFDATA_SOURCE_DIR) + "/prefectures.tsv");
    std::vector<std::string> names;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        names.push_back(line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1));
    }
    return names;
}

TEST_F(ShippedDbTest, PrefectureListRunsFromHokkaidoToOkinawaInCodeOrder)
{
    const auto names = db_->QueryPrefectures();
    ASSERT_EQ(names.size(), 47U);
    EXPECT_EQ(Utf8(names), SourcePrefectures());
    EXPECT_EQ(names[0], Ansi("北海道"));
    // Code page 932 bytes of 東京都, not UTF-8.
    EXPECT_EQ(names[12], "\x93\x8C\x8B\x9E\x93\x73");
    EXPECT_EQ(Utf8(names[46]), "沖縄県");
}

TEST_F(ShippedDbTest, CitiesOfTokyoComeInCodeOrderWithTheWardsFirst)
{
    const auto names = Utf8(db_->QueryCities(13));
    ASSERT_EQ(names.size(), 62U); // 23 wards, 26 cities, 5 towns, 8 villages
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
              (std::vector<std::string>{"千代田区", "中央区", "港区", "新宿区"}));
    EXPECT_EQ(names[22], "江戸川区");
    EXPECT_EQ(names[23], "八王子市");
    EXPECT_EQ(names.back(), "小笠原村");
}

TEST_F(ShippedDbTest, DesignatedCitiesAppearAsTheirWardsOnly)
{
    const auto names = Utf8(db_->QueryCities(1));
    EXPECT_EQ(names.front(), "札幌市中央区");
    EXPECT_EQ(std::count(names.begin(), names.end(), "札幌市"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "札幌市厚別区"), 1);
}

TEST_F(ShippedDbTest, CategoryRowsKeepEachMiddleCategoryTogether)
{
    const auto rows = db_->QueryCategories();
    ASSERT_GE(rows.size(), 250U);
    std::set<std::string> finishedMiddles;
    std::map<std::string, std::set<std::string>> smallNames;
    std::string current;
    for (const auto& row : rows) {
        if (row.Ctgr_M_ID != current) {
            EXPECT_TRUE(finishedMiddles.insert(row.Ctgr_M_ID).second)
                << "middle category " << row.Ctgr_M_ID << " comes back after another one";
            current = row.Ctgr_M_ID;
        }
        EXPECT_FALSE(row.Ctgr_M_Name.empty());
        EXPECT_EQ(row.Ctgr_S_Name.find(','), std::string::npos) << Utf8(row.Ctgr_S_Name);
        EXPECT_TRUE(smallNames[row.Ctgr_M_ID].insert(row.Ctgr_S_Name).second)
            << Utf8(row.Ctgr_S_Name) << " twice in one middle category";
    }
    EXPECT_GE(finishedMiddles.size(), 25U);
    const auto described = Describe(rows);
    EXPECT_EQ(described.front(), "1,ラーメン,1,ラーメン");
}

TEST_F(ShippedDbTest, CategoryTreeCoversWhatPeopleSearchFor)
{
    std::set<std::string> smallNames;
    for (const auto& row : db_->QueryCategories())
        smallNames.insert(Utf8(row.Ctgr_S_Name));
    for (const char* word : {"ラーメン", "寿司", "焼肉", "居酒屋", "カフェ", "美容院", "ネイルサロン", "内科", "歯科",
                             "整骨院", "ホテル", "カラオケ", "学習塾", "クリーニング", "工務店", "税理士", "コンビニ"})
        EXPECT_TRUE(smallNames.contains(word)) << word;
}

TEST_F(ShippedDbTest, TickedHokkaidoAndTokyoGiveTheirCitiesByPrefectureThenCity)
{
    const auto rows = db_->QueryTickedPrefectureCities({0, 12});
    ASSERT_EQ(rows.size(), db_->QueryCities(1).size() + db_->QueryCities(13).size());
    EXPECT_EQ(Describe(rows.front()), "1,1101,北海道,札幌市中央区,43.0553865,141.3409671");
    EXPECT_EQ(Describe(rows.back()), "13,13421,東京都,小笠原村,27.09444444,142.1919444");
    long long previous = 0;
    for (const auto& row : rows) {
        const long long key = std::stoll(row.AreaID) * 1000000 + std::stoll(row.CityID);
        EXPECT_LT(previous, key) << Describe(row);
        previous = key;
        EXPECT_FALSE(row.CityLat.empty() || row.CityLon.empty()) << Describe(row);
    }
}

TEST_F(ShippedDbTest, EveryPrefectureTickedGivesEveryCity)
{
    std::vector<int> positions(47);
    for (int i = 0; i < 47; ++i)
        positions[static_cast<std::size_t>(i)] = i;
    const auto rows = db_->QueryTickedPrefectureCities(positions);
    EXPECT_EQ(rows.size(), 1896U);
    EXPECT_EQ(Describe(rows.back()), "47,47382,沖縄県,与那国町,24.46805556,123.0047222");
}

TEST_F(ShippedDbTest, NamedCitiesAreFoundByTrimmedNameInCityOrder)
{
    const auto rows = db_->QueryNamedCities({Ansi("渋谷区"), Ansi(" 新宿区 ")}, 13);
    EXPECT_EQ(Describe(rows), (std::vector<std::string>{"13,13104,,新宿区,35.69388889,139.7036111",
                                                        "13,13113,,渋谷区,35.66388889,139.6980556"}));
}

TEST_F(ShippedDbTest, NamedCityOfAnotherPrefectureIsNotFound)
{
    // 中央区 is a Tokyo ward and a ward of 札幌市, 千葉市 and others, never named 中央区 alone there.
    EXPECT_EQ(db_->QueryNamedCities({Ansi("中央区")}, 13).size(), 1U);
    EXPECT_TRUE(db_->QueryNamedCities({Ansi("中央区")}, 1).empty());
}

TEST_F(ShippedDbTest, NothingTickedSelectsNothing)
{
    EXPECT_TRUE(db_->QueryTickedPrefectureCities({}).empty());
    EXPECT_TRUE(db_->QueryNamedCities({}, 13).empty());
}

// Every text of every table must come back unchanged through code page 932, since the
// program shows, searches and writes them in that code page.
TEST(ShippedDbData, EveryTextSurvivesCodePage932)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(test::ShippedDb().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    int checked = 0;
    for (const char* sql : {"SELECT AreaName FROM T01_AREA_L", "SELECT CityName || CityLat || CityLon FROM T02_AREA_M",
                            "SELECT Ctgr_M_Name FROM T05_CTGR_M", "SELECT Ctgr_S_Name FROM T06_CTGR_S"}) {
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sql;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const std::string text(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
            EXPECT_EQ(ToUTF8(Utf8ToCp932(text)), text);
            ++checked;
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    EXPECT_GE(checked, 47 + 1896 + 25 + 250);
}

} // namespace
} // namespace lumio
