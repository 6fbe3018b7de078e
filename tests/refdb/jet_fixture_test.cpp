// The five queries on genuine Jet 4.0 files, copied into memory when opened.
#include "refdb/refdb.h"
#include "refdb_test_support.h"

#include "casename.h"

#include <gtest/gtest.h>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

using test::Ansi;
using test::Describe;
using test::Utf8;

std::unique_ptr<RefDatabase> OpenFixture(const char* file)
{
    return RefDatabase::Open(test::FixtureDir() / file);
}

#define SKIP_WITHOUT_FIXTURES()                                                                                        \
    if (test::FixtureDir().empty())                                                                                    \
    GTEST_SKIP() << "the Jet 4.0 fixture folder ../shared/fixtures/refdb is not there"

TEST(JetFullFixture, AnswersLikeTheShippedData)
{
    SKIP_WITHOUT_FIXTURES();
    const auto db = OpenFixture("jet4-full.mdb");
    const auto prefectures = Utf8(db->QueryPrefectures());
    ASSERT_EQ(prefectures.size(), 47U);
    EXPECT_EQ(prefectures[12], "東京都");
    EXPECT_EQ(Utf8(db->QueryCities(1)).front(), "札幌市中央区");

    std::vector<int> everyPrefecture;
    for (int i = 0; i < 47; ++i)
        everyPrefecture.push_back(i);
    const auto cities = db->QueryTickedPrefectureCities(everyPrefecture);
    ASSERT_EQ(cities.size(), 1896U);
    EXPECT_EQ(Describe(cities.front()), "1,1101,北海道,札幌市中央区,43.0553865,141.3409671");
    EXPECT_EQ(Describe(cities.back()), "47,47382,沖縄県,与那国町,24.46805556,123.0047222");

    const auto categories = Describe(db->QueryCategories());
    ASSERT_EQ(categories.size(), 15U);
    EXPECT_EQ(categories.front(), "1,ラーメン,1,ラーメン");
    EXPECT_EQ(categories.back(), "5,医療,3,眼科");
}

// jet4-edge.mdb stores its rows out of key order; jet4-edge-pw.mdb is the same file
// with a database password set, which reading does not need.
class JetEdgeFixture : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_FIXTURES();
        db_ = OpenFixture(GetParam());
    }
    std::unique_ptr<RefDatabase> db_;
};

TEST_P(JetEdgeFixture, PrefecturesComeInAreaIdOrderNotStorageOrder)
{
    const auto names = Utf8(db_->QueryPrefectures());
    ASSERT_EQ(names.size(), 47U);
    EXPECT_EQ(names.front(), "北海道");
    EXPECT_EQ(names.back(), "沖縄県");
}

TEST_P(JetEdgeFixture, CityListFollowsCityIdAndPrefectureWithoutCitiesIsEmpty)
{
    EXPECT_EQ(Utf8(db_->QueryCities(13)),
              (std::vector<std::string>{"千代田区", "新宿区", "渋谷区", "空欄市", "オー'タウン"}));
    EXPECT_EQ(Utf8(db_->QueryCities(1)), (std::vector<std::string>{"札幌市中央区", "函館市", "小樽市"}));
    EXPECT_TRUE(db_->QueryCities(46).empty());
}

TEST_P(JetEdgeFixture, TickedPrefecturesGiveRowsByPrefectureThenCityWithEmptyCoordinates)
{
    EXPECT_EQ(Describe(db_->QueryTickedPrefectureCities({12, 0})), (std::vector<std::string>{
                                                                       "1,1,北海道,札幌市中央区,43.0553865,141.3409671",
                                                                       "1,2,北海道,函館市,41.76864057,140.7290679",
                                                                       "1,3,北海道,小樽市,43.19070647,140.9944857",
                                                                       "13,101,東京都,千代田区,35.69388889,139.7536111",
                                                                       "13,104,東京都,新宿区,35.69388889,139.7036111",
                                                                       "13,113,東京都,渋谷区,35.66388889,139.6980556",
                                                                       "13,200,東京都,空欄市,,",
                                                                       "13,201,東京都,オー'タウン,35.6762,139.6503",
                                                                   }));
    EXPECT_TRUE(db_->QueryTickedPrefectureCities({45}).empty());
}

TEST_P(JetEdgeFixture, NamedCitiesIncludingOneWithAQuote)
{
    EXPECT_EQ(Describe(db_->QueryNamedCities({Ansi("オー'タウン"), Ansi("渋谷区"), Ansi("新宿区")}, 13)),
              (std::vector<std::string>{
                  "13,104,,新宿区,35.69388889,139.7036111",
                  "13,113,,渋谷区,35.66388889,139.6980556",
                  "13,201,,オー'タウン,35.6762,139.6503",
              }));
    // A quote cannot widen the condition to other cities.
    EXPECT_TRUE(db_->QueryNamedCities({Ansi("x' OR '1'='1")}, 13).empty());
    const auto empty = db_->QueryNamedCities({Ansi("空欄市")}, 13);
    ASSERT_EQ(empty.size(), 1U);
    EXPECT_EQ(empty[0].CityLat, "");
    EXPECT_EQ(empty[0].CityLon, "");
}

TEST_P(JetEdgeFixture, CategoriesJoinOnGroupAndMiddleIdSoARecurringMiddleIdStaysApart)
{
    EXPECT_EQ(Describe(db_->QueryCategories()), (std::vector<std::string>{
                                                    "10,ラーメン,1,ラーメン",
                                                    "10,ラーメン,2,つけ麺",
                                                    "20,カフェ,1,カフェ",
                                                    "20,カフェ,2,和食,定食",
                                                    "10,別グループ,1,テスト業種",
                                                }));
}

INSTANTIATE_TEST_SUITE_P(BothFiles, JetEdgeFixture, ::testing::Values("jet4-edge.mdb", "jet4-edge-pw.mdb"),
                         [](const auto& testCase) {
                             return std::string(testCase.param) == "jet4-edge.mdb" ? "Plain" : "WithPassword";
                         });

} // namespace
} // namespace lumio
