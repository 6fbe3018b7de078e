// The run's inputs: search parameter text, category nodes, area lines, status text.
#include "engine/arealist.h"
#include "engine/categorynodes.h"
#include "engine/searchparams.h"
#include "engine/statustext.h"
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
    EXPECT_EQ(SearchParameterText(Sjis("北海道札幌市中央区"), Sjis("ラーメン"), "&sort=default"),
              "&query=%E5%8C%97%E6%B5%B7%E9%81%93%E6%9C%AD%E5%B9%8C%E5%B8%82%E4%B8%AD%E5%A4%AE%E5%8C%BA"
              "+%E3%83%A9%E3%83%BC%E3%83%A1%E3%83%B3&sort=default");
}

TEST(StatusText, CaptionFormat)
{
    EXPECT_EQ(ComposeStatusText(Sjis("北海道札幌市中央区 - ラーメン"), 3, 40),
              Sjis("北海道札幌市中央区 - ラーメン : 3/40件 取得中"));
}

TEST(CategoryNodes, MiddleFollowedByItsSmallCategories)
{
    const std::vector<CategoryRow> rows = {{"1", "麺", "1", "ラーメン"},
                                           {"1", "麺", "2", "うどん"},
                                           {"2", "喫茶", "1", "カフェ"},
                                           {"1", "麺", "3", "そば"}};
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
    selection.ticked = {{0, Sjis("北海道")}, {12, Sjis("東京都")}};
    const std::vector<std::string> lines = BuildAreaLines(selection, database);
    EXPECT_EQ(database.positions, (std::vector<int>{0, 12}));
    EXPECT_EQ(lines, (std::vector<std::string>{"1101," + Sjis("北海道札幌市中央区") + ",43.05,141.35",
                                               "13101," + Sjis("東京都千代田区") + ",35.69,139.75"}));
}

TEST(AreaLines, CityModeUsesTrimmedNamesAndThePrefectureText)
{
    FakeRefDatabase database;
    database.rows = {{"13", "104", "", Sjis("新宿区"), "35.69", "139.70"}};
    AreaSelection selection;
    selection.prefectureIndex = 13;
    selection.prefectureName = Sjis(" 東京都 ");
    selection.ticked = {{3, Sjis(" 新宿区 ")}, {12, Sjis("渋谷区")}};
    const std::vector<std::string> lines = BuildAreaLines(selection, database);
    EXPECT_EQ(database.names, (std::vector<std::string>{Sjis("新宿区"), Sjis("渋谷区")}));
    EXPECT_EQ(database.areaId, 13);
    EXPECT_EQ(lines, (std::vector<std::string>{"13104," + Sjis("東京都新宿区") + ",35.69,139.70"}));
}

TEST(AreaLines, NothingTickedRunsNoQuery)
{
    FakeRefDatabase database;
    database.areaId = -5;
    EXPECT_TRUE(BuildAreaLines(AreaSelection{}, database).empty());
    EXPECT_TRUE(database.positions.empty());
    EXPECT_EQ(database.areaId, -5);
}

} // namespace
} // namespace lumio
