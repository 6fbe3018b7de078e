// Coverage of every pair, and the deeper search of a pair whose reply reached the cap:
// the other orders in the order list's order, only for capped pairs, the first reply's
// places first and no place twice within the pair.
#include "engine/journal/resumejob.h"
#include "engine/journal/runjournal.h"
#include "engine/model/placerow.h"
#include "placerows.h"
#include "placesiterun.h"

#include <gtest/gtest.h>

#include <map>

namespace lumio {
namespace {

using test::FakeReply;
using test::Letters;
using test::ReplyOf;
using test::StopPlan;
using test::WholeRunResult;

// Two cities, one category, 40 places a search: the first pair is at the cap.
constexpr test::SiteShape kShape{2, 1, 40};

// Tests coverage accounting and the deeper search of a city and category pair whose first reply
// reached the 40-place cap. The DeepSearch fixture serves /proxy/search from a handler that tells
// the two pairs apart by city and the first pair's replies apart by sort, and reads back the sort
// of each search request. Range and Joined build the place numbers of replies and of expected page
// ids. The tests compare search orders, CSV page ids, the coverage account and its JSON and text,
// runs with deepSearch on and off, and runs stopped during the extra searches and continued from
// the journal.
std::vector<int> Range(int first, int end)
{
    std::vector<int> places;
    for (int place = first; place < end; ++place)
        places.push_back(place);
    return places;
}

// a is taken by value, so the caller's vector is left unchanged.
std::vector<int> Joined(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class DeepSearch : public test::PlaceSiteRun {
protected:
    DeepSearch() : PlaceSiteRun(kShape) {}

    // Each pair's reply in each order ("default", "-rating", "-review", "geo").
    void Serve(std::map<std::string, std::vector<int>> firstPair, std::vector<int> secondPair)
    {
        // The handler holds copies of both lists, so it outlives this call.
        service_.Handle("/proxy/search", [firstPair, secondPair](const test::RecordedRequest& request) {
            // Any query naming the second city gets the same ten places whatever its sort.
            if (request.query.find("CITYAAB") != std::string::npos)
                return FakeReply::Text(ReplyOf(secondPair), "application/json");
            // A first-pair request gets the reply of the order whose sort value it names; a sort
            // not in the map gets an empty reply.
            for (const auto& [order, places] : firstPair) {
                if (request.query.find("sort=" + order) != std::string::npos)
                    return FakeReply::Text(ReplyOf(places), "application/json");
            }
            return FakeReply::Text(ReplyOf({}), "application/json");
        });
    }

    // The first pair at the cap in its own order; the other orders add 70…74, nothing,
    // and 75…77 (72…74 again); the second pair has ten places.
    void ServeCappedPair()
    {
        Serve({{"default", Range(0, 40)},
               {"-rating", Joined(Range(30, 40), Range(70, 75))},
               {"-review", Range(0, 40)},
               {"geo", Range(72, 78)}},
              Range(40, 50));
    }

    HarvestJob Job(bool deep) const
    {
        // Starts from the site's job writing to this test's output.
        HarvestJob job = site_.Job(Output());
        job.deepSearch = deep;
        return job;
    }

    // The sort of every search request, in order.
    std::vector<std::string> SearchOrders() const
    {
        std::vector<std::string> orders;
        for (const test::RecordedRequest& request : service_.RequestsTo("/proxy/search")) {
            const std::size_t at = request.query.find("sort=");
            // The value runs from after the 5 characters of "sort=" to the next '&', or to the end
            // of the query when there is none, since substr clamps the length.
            orders.push_back(request.query.substr(at + 5, request.query.find('&', at) - at - 5));
        }
        return orders;
    }
};

TEST_F(DeepSearch, ACappedPairIsSearchedInTheOtherOrdersAndAddsOnlyItsNewPlaces)
{
    ServeCappedPair();
    const WholeRunResult run = RunJob(Job(true));
    // Only the capped first pair is searched in the three other orders, in list order, before the
    // second pair's single search.
    EXPECT_EQ(SearchOrders(), (std::vector<std::string>{"default", "-rating", "-review", "geo", "default"}));
    std::vector<std::string> expected;
    // The first pair's 40 places, its 8 new ones in the order found (70…74, then 75…77), then the
    // second pair's 40…49: 58 ids in all.
    for (int place : Joined(Joined(Range(0, 40), Range(70, 78)), Range(40, 50)))
        expected.push_back("G" + Letters(place));
    EXPECT_EQ(test::PageIds(run.csv), expected);

    const CoverageAccount& coverage = run.outcomes.at(0).account.coverage;
    ASSERT_EQ(coverage.pairs.size(), 2u);
    EXPECT_EQ(coverage.pairs[0].coverage.listings, 40);
    EXPECT_TRUE(coverage.pairs[0].coverage.AtCap());
    EXPECT_EQ(coverage.pairs[0].coverage.extraSearches, 3);
    // 8 = 5 new from -rating + 0 from -review + 3 new from geo.
    EXPECT_EQ(coverage.pairs[0].coverage.extraListings, 8);
    // The -rating and geo replies hold 15 and 6 places, below the cap.
    EXPECT_FALSE(coverage.pairs[0].coverage.cappedInEveryOrder);
    EXPECT_EQ(coverage.pairs[1].coverage.listings, 10);
    EXPECT_FALSE(coverage.pairs[1].coverage.AtCap());
    EXPECT_EQ(coverage.pairs[1].coverage.extraSearches, 0);
    EXPECT_EQ(coverage.pairsAtCap, 1);
    // The JSON keys are checked in their written order, so reordering fields breaks this test.
    const std::string json = AccountJson(run.outcomes.at(0).account);
    EXPECT_NE(
        json.find(
            "\"pairs_at_cap\":1,\"extra_searches\":3,\"extra_listings\":8,\"town_searches\":0,\"coverage\":[{\"city\":"
            "\"東京都CITYAAA区\""),
        std::string::npos)
        << json;
    EXPECT_NE(json.find("\"listings\":10,\"at_cap\":false,\"extra_searches\":0"), std::string::npos) << json;
    EXPECT_NE(
        AccountText(run.outcomes.at(0).account, "").find("上限（40 件）に達した組み合わせ: 1（東京都CITYAAA区 - "),
        std::string::npos);
}

TEST_F(DeepSearch, WithoutTheOptionACappedPairIsReportedAndNotSearchedAgain)
{
    ServeCappedPair();
    const WholeRunResult run = RunJob(Job(false));
    // Each pair gets only its default search, giving 40 + 10 rows.
    EXPECT_EQ(SearchOrders(), (std::vector<std::string>{"default", "default"}));
    EXPECT_EQ(run.csv.rows.size(), 50u);
    EXPECT_EQ(run.outcomes.at(0).account.coverage.pairsAtCap, 1);
}

TEST_F(DeepSearch, ARunWithoutACappedPairIsTheSameWithTheOptionOnAndOff)
{
    // 39 places is one below the cap, so no pair is searched again.
    Serve({{"default", Range(0, 39)}}, Range(40, 50));
    const WholeRunResult off = RunJob(Job(false));
    const std::vector<test::RecordedRequest> offRequests = service_.Requests();
    // Clearing keeps the second run's requests apart, so both runs' targets can be compared one by
    // one.
    service_.ClearRequests();
    const WholeRunResult on = RunJob(Job(true));
    EXPECT_EQ(on.csvBytes, off.csvBytes);
    const std::vector<test::RecordedRequest> onRequests = service_.Requests();
    ASSERT_EQ(onRequests.size(), offRequests.size());
    for (std::size_t k = 0; k < onRequests.size(); ++k)
        EXPECT_EQ(onRequests[k].target, offRequests[k].target) << k;
}

TEST_F(DeepSearch, ACappedPairStoppedInItsExtraSearchesAndContinuedGivesTheSameFile)
{
    ServeCappedPair();
    const std::string whole = RunJob(Job(true)).csvBytes;
    // Home page, search and 40 × (place page, postal code): the next requests are extra.
    for (const std::size_t stopAfter : {std::size_t{83}, std::size_t{86}, std::size_t{95}}) {
        SCOPED_TRACE("stopped after request " + std::to_string(stopAfter));
        const WholeRunResult stopped = RunJob(Job(true), StopPlan{StopPlan::Kind::AfterRequests, stopAfter});
        ASSERT_TRUE(stopped.outcomes.at(0).account.resumable);
        const std::optional<RunJournal> journal = ReadJournal(Output());
        ASSERT_TRUE(journal);
        // The journal keeps the option, so the continued job searches deeper too.
        EXPECT_TRUE(journal->job.deepSearch);
        const WholeRunResult resumed = RunJob(JobToContinue(*journal));
        // A continued run writes the same bytes as an uninterrupted one, with no place written
        // twice.
        EXPECT_EQ(resumed.csvBytes, whole);
        EXPECT_EQ(resumed.outcomes.at(0).account.coverage.pairs.size(), 2u);
        // Extra listings found before the stop are counted once after continuing, still 8.
        EXPECT_EQ(resumed.outcomes.at(0).account.coverage.extraListings, 8);
    }
}

} // namespace
} // namespace lumio
