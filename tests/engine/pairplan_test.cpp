// The pair list of a job: walk order, entries and lines that name nothing, and the
// contiguous parts of a split run.
#include "engine/pairplan.h"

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
