// The run's inputs: search parameter text, category nodes, area lines, status text.
#include "engine/job/arealist.h"
#include "engine/job/categorynodes.h"
#include "engine/service/searchparams.h"
#include "engine/service/statustext.h"
#include "fixture.h"

#include "casename.h"

#include <gtest/gtest.h>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

using test::Sjis;

struct SuffixCase {
    bool payPay;
    int sort;
    const char* suffix;
};

class FilterSort : public testing::TestWithParam<SuffixCase> {};

TEST_P(FilterSort, Suffix)
{
    EXPECT_EQ(FilterSortSuffix(GetParam().payPay, GetParam().sort), GetParam().suffix);
}

INSTANTIATE_TEST_SUITE_P(Rows, FilterSort,
                         testing::Values(SuffixCase{false, 0, "&sort=default"}, SuffixCase{false, 1, "&sort=-rating"},
                                         SuffixCase{false, 2, "&sort=-review"},
                                         SuffixCase{true, 3, "&filter=paypay&sort=geo"},
                                         SuffixCase{false, 7, "&sort=default"},
                                         SuffixCase{true, -1, "&filter=paypay&sort=default"}));

TEST(SearchParameterText, Utf8FormEncodedWithBlankAsPlus)
{
    EXPECT_EQ(SearchParameterText("北海道札幌市中央区", "ラーメン", "&sort=default"),
              "&query=%E5%8C%97%E6%B5%B7%E9%81%93%E6%9C%AD%E5%B9%8C%E5%B8%82%E4%B8%AD%E5%A4%AE%E5%8C%BA"
              "+%E3%83%A9%E3%83%BC%E3%83%A1%E3%83%B3&sort=default");
}

TEST(StatusText, CaptionFormat)
{
    EXPECT_EQ(ComposeStatusText("北海道札幌市中央区 - ラーメン", 3, 40),
              "北海道札幌市中央区 - ラーメン : 3/40件 取得中");
}

TEST(CategoryNodes, MiddleFollowedByItsSmallCategories)
{
    // The database's names are code page 932; the nodes' texts UTF-8.
    const std::vector<CategoryRow> rows = {{"1", Sjis("麺"), "1", Sjis("ラーメン")},
                                           {"1", Sjis("麺"), "2", Sjis("うどん")},
                                           {"2", Sjis("喫茶"), "1", Sjis("カフェ")},
                                           {"1", Sjis("麺"), "3", Sjis("そば")}};
    const std::vector<CategoryNode> nodes = BuildCategoryNodes(rows);
    ASSERT_EQ(nodes.size(), 7u);
    const std::vector<std::pair<std::string, int>> expected = {
        {" 麺", -1}, {" ラーメン", 0}, {" うどん", 0}, {" 喫茶", -1}, {" カフェ", 3}, {" 麺", -1}, {" そば", 5}};
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(nodes[i].text, expected[i].first) << i;
        EXPECT_EQ(nodes[i].parentIndex, expected[i].second) << i;
        EXPECT_EQ(nodes[i].level, expected[i].second < 0 ? 0 : 1) << i;
    }
    // A ticked middle category adds nothing by itself.
    EXPECT_EQ(BuildCategoryIndexList(nodes, {true, false, true, true, true, false, true}), "2,4,6,");
}

// Records the queries asked for and answers with fixed rows.
class FakeRefDatabase : public RefDatabase {
public:
    std::vector<int> positions;
    std::vector<std::string> names;
    int areaId = 0;
    std::vector<CityRow> rows;

    std::vector<std::string> QueryPrefectures() override { return {}; }
    std::vector<std::string> QueryCities(int) override { return {}; }
    std::vector<CategoryRow> QueryCategories() override { return {}; }
    std::vector<CityRow> QueryTickedPrefectureCities(const std::vector<int>& p) override
    {
        positions = p;
        return rows;
    }
    std::vector<CityRow> QueryNamedCities(const std::vector<std::string>& n, int id) override
    {
        names = n;
        areaId = id;
        return rows;
    }
};

TEST(AreaLines, PrefectureModeJoinsPrefectureAndCityNames)
{
    FakeRefDatabase database;
    database.rows = {{"1", "101", Sjis("北海道"), Sjis("札幌市中央区"), "43.05", "141.35"},
                     {"13", "101", Sjis("東京都"), Sjis("千代田区"), "35.69", "139.75"}};
    AreaSelection selection;
    selection.ticked = {{0, "北海道"}, {12, "東京都"}};
    const std::vector<std::string> lines = BuildAreaLines(selection, database);
    EXPECT_EQ(database.positions, (std::vector<int>{0, 12}));
    EXPECT_EQ(lines,
              (std::vector<std::string>{"1101,北海道札幌市中央区,43.05,141.35", "13101,東京都千代田区,35.69,139.75"}));
}

TEST(AreaLines, CityModeUsesTrimmedNamesAndThePrefectureText)
{
    FakeRefDatabase database;
    database.rows = {{"13", "104", "", Sjis("新宿区"), "35.69", "139.70"}};
    AreaSelection selection;
    selection.prefectureIndex = 13;
    selection.prefectureName = " 東京都 ";
    selection.ticked = {{3, " 新宿区 "}, {12, "渋谷区"}};
    const std::vector<std::string> lines = BuildAreaLines(selection, database);
    // The database is asked in its own code page 932.
    EXPECT_EQ(database.names, (std::vector<std::string>{Sjis("新宿区"), Sjis("渋谷区")}));
    EXPECT_EQ(database.areaId, 13);
    EXPECT_EQ(lines, (std::vector<std::string>{"13104,東京都新宿区,35.69,139.70"}));
}

TEST(AreaLines, NothingTickedRunsNoQuery)
{
    FakeRefDatabase database;
    database.areaId = -5;
    EXPECT_TRUE(BuildAreaLines(AreaSelection{}, database).empty());
    EXPECT_TRUE(database.positions.empty());
    EXPECT_EQ(database.areaId, -5);
}

// A new run's lines go into the job; a database that fails leaves none and its message,
// and a continued run asks no database at all.
TEST(PutAreaLines, LinesFailureOrNothingForAContinuedRun)
{
    FakeRefDatabase database;
    database.rows = {{"13", "101", Sjis("東京都"), Sjis("千代田区"), "35.69", "139.75"}};
    HarvestJob job;
    job.area.ticked = {{12, "東京都"}};
    job.areaQueryFailure = "from before";
    PutAreaLines(job, [&database]() -> RefDatabase& { return database; });
    EXPECT_EQ(job.areaLines, (std::vector<std::string>{"13101,東京都千代田区,35.69,139.75"}));
    EXPECT_TRUE(job.areaQueryFailure.empty());

    PutAreaLines(job, []() -> RefDatabase& { throw RefDbError("no such table: T02_AREA_M"); });
    EXPECT_TRUE(job.areaLines.empty());
    EXPECT_EQ(job.areaQueryFailure, "地域の一覧をデータベースから読み込めませんでした。\nno such table: T02_AREA_M");

    HarvestJob continued;
    continued.area.ticked = {{12, "東京都"}};
    continued.resume = ResumePoint{{"13101,東京都千代田区,35.69,139.75"}, {}, {}};
    bool asked = false;
    PutAreaLines(continued, [&]() -> RefDatabase& {
        asked = true;
        return database;
    });
    EXPECT_FALSE(asked);
    EXPECT_TRUE(continued.areaLines.empty());
    EXPECT_TRUE(continued.areaQueryFailure.empty());
}

} // namespace
} // namespace lumio
