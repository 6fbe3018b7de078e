// The pair list of a job: walk order, entries and lines that name nothing, and the
// contiguous parts of a split run.
#include "engine/job/pairplan.h"

#include <gtest/gtest.h>

#include <utility>

namespace lumio {
namespace {

HarvestJob JobWithItems(std::string items)
{
    HarvestJob job;
    job.nodeTexts = {" A", " ramen", " sushi", " cafe"};
    job.categoryIndexList = std::move(items);
    return job;
}

TEST(PairPlan, AreasInListOrderThenCategoriesInEntryOrder)
{
    const std::vector<std::string> lines = {"1 1,CityA,35,139", "broken line", "1 2,CityB,35,139"};
    const PairPlan plan = PlanPairs(lines, JobWithItems("3,x,1,9,"));
    // Every line times every entry, as the progress bar counts them.
    EXPECT_EQ(plan.progressMaximum, 3 * 4);
    const std::vector<std::pair<std::string, std::string>> expected = {{"CityA", "cafe"},
                                                                       {"CityA", "ramen"},
                                                                       {"CityB", "cafe"},
                                                                       {"CityB", "ramen"}};
    ASSERT_EQ(plan.pairs.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(plan.pairs[k].cityText, expected[k].first) << k;
        EXPECT_EQ(plan.pairs[k].categoryText, expected[k].second) << k;
    }
}

TEST(PairPlan, NoLinesOrNoEntriesGiveNoPairs)
{
    EXPECT_TRUE(PlanPairs({}, JobWithItems("1,")).pairs.empty());
    EXPECT_TRUE(PlanPairs({"1 1,CityA,35,139"}, JobWithItems("")).pairs.empty());
}

// The lines are UTF-8: a name whose last bytes look like a code page 932 lead byte
// (市 is E5 B8 82) still ends at its comma; empty pieces count for nothing, as ever.
TEST(AreaLineFields, SplitAtEveryCommaOfAUtf8Line)
{
    struct Row {
        const char* line;
        std::vector<std::string> fields;
    };
    const Row rows[] = {
        {"1616201,富山県富山市,36.69,137.21", {"1616201", "富山県富山市", "36.69", "137.21"}},
        {"1616321,富山県舟橋村,36.70,137.30", {"1616321", "富山県舟橋村", "36.70", "137.30"}},
        {"13101,東京都千代田区,35.0,", {"13101", "東京都千代田区", "35.0"}},
        {",1,,富山市,,2,3,", {"1", "富山市", "2", "3"}},
        {"", {}},
        {",,", {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(AreaLineFields(row.line), row.fields) << row.line;

    const PairPlan plan =
        PlanPairs({"1616201,富山県富山市,36.69,137.21", "1616202,富山県高岡市,36.75,137.03"}, JobWithItems("1,"));
    ASSERT_EQ(plan.pairs.size(), 2u);
    EXPECT_EQ(plan.pairs[0].cityText, "富山県富山市");
    EXPECT_EQ(plan.pairs[1].cityText, "富山県高岡市");
}

TEST(PairSlice, ContiguousPartsCoverEveryPairOnce)
{
    struct Row {
        std::size_t pairs;
        int number, count;
        std::size_t first, end;
    };
    const Row rows[] = {
        {10, 1, 3, 0, 3}, {10, 2, 3, 3, 6}, {10, 3, 3, 6, 10}, {2, 1, 3, 0, 0}, {2, 2, 3, 0, 1},
        {2, 3, 3, 1, 2},  {7, 1, 1, 0, 7},  {7, 0, 3, 0, 0},   {7, 4, 3, 0, 0}, {7, 1, 0, 0, 0},
    };
    for (const Row& row : rows) {
        const PairSlice slice = SliceOfPairs(row.pairs, row.number, row.count);
        EXPECT_EQ(slice.first, row.first) << row.pairs << " " << row.number << "/" << row.count;
        EXPECT_EQ(slice.end, row.end) << row.pairs << " " << row.number << "/" << row.count;
    }
}

} // namespace
} // namespace lumio
