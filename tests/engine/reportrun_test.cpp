// The report page a run writes beside its output, and the data it is made of: every row
// of the file with the category its pair searched, the cities with their centres.
#include "engine/journal/resumejob.h"
#include "engine/journal/runjournal.h"
#include "engine/report/reportdata.h"
#include "fixture.h"
#include "placesiterun.h"

#include <gtest/gtest.h>

namespace lumio {
namespace {

using test::StopPlan;
using test::WholeRunResult;

// Two cities, two categories, two places a search: 4 pairs, 8 rows.
constexpr test::SiteShape kShape{2, 2, 2};

class ReportRun : public test::PlaceSiteRun {
protected:
    ReportRun() : PlaceSiteRun(kShape) {}
};

TEST_F(ReportRun, EveryRunWritesItsPageBesideTheOutput)
{
    const WholeRunResult run = RunJob(site_.Job(Output()));
    const RunAccount& account = run.outcomes.at(0).account;
    EXPECT_EQ(account.reportPage, ReportPagePathFor(Output()).string());
    const std::string page = test::ReadFileBytes(ReportPagePathFor(Output()));
    EXPECT_NE(page.find("<svg"), std::string::npos);
    EXPECT_NE(AccountText(account, "").find("レポート: " + account.reportPage), std::string::npos);

    HarvestJob without = site_.Job(dir_ / "other.csv");
    without.reportPage = false;
    const WholeRunResult plain = RunJob(without);
    EXPECT_EQ(plain.outcomes.at(0).account.reportPage, "");
    EXPECT_FALSE(std::filesystem::exists(ReportPagePathFor(dir_ / "other.csv")));
    EXPECT_EQ(plain.csvBytes, run.csvBytes) << "the page changes nothing in the file";
}

TEST_F(ReportRun, EveryRowIsPlacedUnderThePairsCategory)
{
    RunJob(site_.Job(Output()));
    std::vector<HarvestPair> pairs = PlanPairs(site_.AreaLines(), site_.Job(Output())).pairs;
    ASSERT_EQ(pairs.size(), 4u);
    // Two rows a pair; the last pair did not end, so its rows go to the pair being walked.
    const std::vector<PairRows> ends = {{2, 0}, {4, 1}, {6, 2}};
    const ReportInput input = CollectReportInput({}, pairs, site_.AreaLines(), Output(), ends, std::size_t{3});
    ASSERT_EQ(input.categories.size(), 2u);
    ASSERT_EQ(input.cities.size(), 2u);
    ASSERT_TRUE(input.cities[0].latitude.has_value());
    EXPECT_DOUBLE_EQ(*input.cities[0].latitude, 35.6);
    ASSERT_EQ(input.places.size(), 8u);
    const std::vector<int> categories = {0, 0, 1, 1, 0, 0, 1, 1};
    for (std::size_t k = 0; k < input.places.size(); ++k) {
        EXPECT_EQ(input.places[k].category, categories[k]) << k;
        EXPECT_DOUBLE_EQ(input.places[k].latitude, 35.6) << k;
    }
    const ReportInput unknown = CollectReportInput({}, pairs, site_.AreaLines(), Output(), ends, std::nullopt);
    EXPECT_EQ(unknown.places.back().category, -1) << "rows past the last end without a pair being walked";
}

TEST_F(ReportRun, AStoppedRunsPageSaysItCanBeContinuedAndTheContinuedRunsHoldsEveryRow)
{
    const WholeRunResult stopped = RunJob(site_.Job(Output()), StopPlan{StopPlan::Kind::AfterRequests, 8});
    ASSERT_TRUE(stopped.outcomes.at(0).account.resumable);
    EXPECT_TRUE(std::filesystem::exists(ReportPagePathFor(Output())));
    const std::optional<RunJournal> journal = ReadJournal(Output());
    ASSERT_TRUE(journal);
    const WholeRunResult resumed = RunJob(JobToContinue(*journal));
    EXPECT_EQ(resumed.outcomes.at(0).account.reportPage, ReportPagePathFor(Output()).string());
    EXPECT_EQ(resumed.outcomes.at(0).account.coverage.pairs.size(), 4u);
}

} // namespace
} // namespace lumio
