// Town by town: a pair still at the cap searched again for each town of its city, a town at
// the cap for each of its blocks right after it, only places new to the pair taken, and a
// run stopped among the town searches continued at the search where it stopped.
#include "engine/account/runaccount.h"
#include "engine/journal/resumejob.h"
#include "engine/journal/runjournal.h"
#include "engine/model/placerow.h"
#include "placerows.h"
#include "placesiterun.h"
#include "townfile.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace lumio {
namespace {

using test::FakeReply;
using test::Letters;
using test::ReplyOf;
using test::StopPlan;
using test::WholeRunResult;

// Two cities, one category, 40 places a search: the first pair is at the cap.
constexpr test::SiteShape kShape{2, 1, 40};

std::vector<int> Range(int first, int end, std::vector<int> more = {})
{
    std::vector<int> places;
    // Builds the half-open range first to end, then appends more. Range(10, 40, Range(59, 69))
    // gives 30 + 10 = 40 places.
    for (int place = first; place < end; ++place)
        places.push_back(place);
    places.insert(places.end(), more.begin(), more.end());
    return places;
}

// The search text of a request ("東京都CITYAAA区TOWNA ラーメンCATAAA"), UTF-8.
std::string SearchText(const test::RecordedRequest& request)
{
    const std::size_t at = request.query.find("query=");
    // The value of "query=" up to the next '&'.
    const std::string encoded = request.query.substr(at + 6, request.query.find('&', at) - at - 6);
    std::string text;
    for (std::size_t k = 0; k < encoded.size(); ++k) {
        if (encoded[k] == '+') {
            text += ' ';
        } else if (encoded[k] == '%' && k + 2 < encoded.size()) {
            // Bytes are decoded one at a time, so a multi-byte UTF-8 character is rebuilt from its
            // consecutive escapes.
            text += static_cast<char>(std::stoi(encoded.substr(k + 1, 2), nullptr, 16));
            k += 2;
        } else {
            text += encoded[k];
        }
    }
    return text;
}

class TownSearch : public test::PlaceSiteRun {
protected:
    TownSearch() : PlaceSiteRun(kShape)
    {
        // Replies by the most particular name the search text holds.
        const std::vector<std::pair<std::string, std::vector<int>>> replies = {
            {"CITYAAB", Range(40, 50)},
            {"TOWNB一丁目", {52, 57, 58}},
            {"TOWNB二丁目", Range(10, 40, Range(59, 69))}, // at the cap: a block stays there
            {"TOWNA", {0, 1, 2, 3, 4, 50, 51}},
            {"TOWNB", Range(5, 40, Range(52, 57))}, // at the cap: its blocks follow
            {"TOWNC", Range(1, 40, {69})},          // at the cap without blocks
            {"CITYAAA", Range(0, 40)},
        };
        // The first name found in the text chooses the reply. "TOWNB一丁目" also contains "TOWNB" and
        // "CITYAAA", so the more particular names must come first in the list.
        service_.Handle("/proxy/search", [replies](const test::RecordedRequest& request) {
            const std::string text = SearchText(request);
            for (const auto& [name, places] : replies) {
                if (text.find(name) != std::string::npos)
                    return FakeReply::Text(ReplyOf(places), "application/json");
            }
            // A text that matches no name gets a reply with no places.
            return FakeReply::Text(ReplyOf({}), "application/json");
        });
        // Towns come by their first row: TOWNA, then TOWNB (grouping its two blocks, though it is
        // no row itself), then TOWNC. That gives three towns.
        test::WriteTownFile(Towns(), {{"東京都", "CITYAAA区", {"TOWNA", "TOWNB一丁目", "TOWNC", "TOWNB二丁目"}, {}}});
        // This file has no CITYAAA区, so the capped pair finds no towns in it.
        test::WriteTownFile(NoTowns(), {{"東京都", "OTHER区", {"TOWNA"}, {}}});
    }

    std::filesystem::path Towns() const { return dir_ / "towns.db"; }
    std::filesystem::path NoTowns() const { return dir_ / "notowns.db"; }

    HarvestJob Job(bool towns, const std::filesystem::path& file) const
    {
        HarvestJob job = site_.Job(Output());
        job.townSearch = towns;
        job.townsFile = file;
        return job;
    }

    std::vector<std::string> SearchTexts() const
    {
        std::vector<std::string> texts;
        for (const test::RecordedRequest& request : service_.RequestsTo("/proxy/search"))
            texts.push_back(SearchText(request).substr(std::string("東京都").size()));
        return texts;
    }
};

TEST_F(TownSearch, ACappedPairIsSearchedTownByTownWithTheBlocksOfACappedTownRightAfterIt)
{
    const WholeRunResult run = RunJob(Job(true, Towns()));
    const std::string category = " ラーメンCATAAA";
    // The capped city is followed by TOWNA, then TOWNB, which is at the cap, so its two blocks
    // come right after it, then TOWNC, then the next pair. TOWNB二丁目 is at the cap too, but it is
    // searched no further.
    EXPECT_EQ(SearchTexts(), (std::vector<std::string>{"CITYAAA区" + category, "CITYAAA区TOWNA" + category,
                                                       "CITYAAA区TOWNB" + category, "CITYAAA区TOWNB一丁目" + category,
                                                       "CITYAAA区TOWNB二丁目" + category, "CITYAAA区TOWNC" + category,
                                                       "CITYAAB区" + category}));
    std::vector<std::string> expected;
    // The pair's own 0 to 39 come first. Then come the new ones: TOWNA 50 and 51, TOWNB 52 to 56,
    // the first block 57 and 58, the second block 59 to 68, and TOWNC 69. The second pair's 40 to
    // 49 come last.
    for (int place : Range(0, 40, Range(50, 70, Range(40, 50))))
        expected.push_back("G" + Letters(place));
    EXPECT_EQ(test::PageIds(run.csv), expected);

    const RunAccount& account = run.outcomes.at(0).account;
    const PairCoverage& split = account.coverage.pairs.at(0).coverage;
    EXPECT_EQ(split.split, TownSplit::Split);
    // The count is five: TOWNA, TOWNB, both blocks and TOWNC. The listings are the 20 new places,
    // 50 to 69.
    EXPECT_EQ(split.townSearches, 5);
    EXPECT_EQ(split.townListings, 20);
    // TOWNB is left out because its blocks were searched in its place.
    EXPECT_EQ(split.townsAtCap, (std::vector<std::string>{"TOWNB二丁目", "TOWNC"}));
    EXPECT_EQ(account.coverage.pairs.at(1).coverage.split, TownSplit::None);
    const std::string json = AccountJson(account);
    EXPECT_NE(json.find("\"town_split\":\"split\",\"towns_searched\":5,\"towns_at_cap\":[\"TOWNB二丁目\",\"TOWNC\"],"
                        "\"town_listings\":20}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"town_searches\":5,"), std::string::npos) << json;
    EXPECT_NE(AccountText(account, "").find("なお上限に達した町域: 2（東京都CITYAAA区TOWNB二丁目 - "),
              std::string::npos);
    // The status line names the town's search and its place among the city's three towns.
    bool named = false;
    for (const std::string& status : run.statuses)
        named = named || status.rfind("東京都CITYAAA区TOWNB一丁目" + category + " (2/3) : ", 0) == 0;
    EXPECT_TRUE(named);
}

TEST_F(TownSearch, ACappedPairOfACityWithoutTownsIsNotSplitAndTheRunIsAsWithoutTheOption)
{
    const WholeRunResult off = RunJob(Job(false, {}));
    const std::vector<test::RecordedRequest> offRequests = service_.Requests();
    service_.ClearRequests();
    const WholeRunResult on = RunJob(Job(true, NoTowns()));
    // The same output bytes and the same request targets, in order, show that the option without
    // towns changes nothing.
    EXPECT_EQ(on.csvBytes, off.csvBytes);
    const std::vector<test::RecordedRequest> onRequests = service_.Requests();
    ASSERT_EQ(onRequests.size(), offRequests.size());
    for (std::size_t k = 0; k < onRequests.size(); ++k)
        EXPECT_EQ(onRequests[k].target, offRequests[k].target) << k;
    EXPECT_EQ(on.outcomes.at(0).account.coverage.pairs.at(0).coverage.split, TownSplit::NoTowns);
    EXPECT_NE(
        AccountText(on.outcomes.at(0).account, "").find("町域のデータがないため町域ごとに検索しなかった組み合わせ: 1"),
        std::string::npos);
}

TEST_F(TownSearch, ARunWithoutACappedPairIsTheSameWithTheOptionOnAndOff)
{
    // Replacing the town-aware handler with the site's own routes lets the two overrides below
    // take effect.
    service_.ClearRoutes();
    site_.Install(service_);
    // Both pairs below the cap.
    site_.OverrideSearch(0, FakeReply::Text(ReplyOf(Range(0, 39)), "application/json"));
    site_.OverrideSearch(1, FakeReply::Text(ReplyOf(Range(40, 79)), "application/json"));
    const WholeRunResult off = RunJob(Job(false, {}));
    const std::vector<test::RecordedRequest> offRequests = service_.Requests();
    service_.ClearRequests();
    const WholeRunResult on = RunJob(Job(true, Towns()));
    EXPECT_EQ(on.csvBytes, off.csvBytes);
    ASSERT_EQ(service_.Requests().size(), offRequests.size());
    for (std::size_t k = 0; k < offRequests.size(); ++k)
        EXPECT_EQ(service_.Requests()[k].target, offRequests[k].target) << k;
}

TEST_F(TownSearch, ARunStoppedAmongTheTownSearchesGoesOnWhereItStoppedAndWritesTheSameFile)
{
    const std::string whole = RunJob(Job(true, Towns())).csvBytes;
    // Home page, search, 40 × (place page, postal code): request 83 is TOWNA's search, 88
    // TOWNB's, 99 its first block's, 104 its second block's, 125 TOWNC's.
    for (const std::size_t stopAfter :
         {std::size_t{83}, std::size_t{85}, std::size_t{100}, std::size_t{110}, std::size_t{126}}) {
        SCOPED_TRACE("stopped after request " + std::to_string(stopAfter));
        service_.ClearRequests();
        const WholeRunResult stopped = RunJob(Job(true, Towns()), StopPlan{StopPlan::Kind::AfterRequests, stopAfter});
        ASSERT_TRUE(stopped.outcomes.at(0).account.resumable);
        const std::optional<RunJournal> journal = ReadJournal(Output());
        ASSERT_TRUE(journal);
        EXPECT_TRUE(journal->job.townSearch);
        // The stop fell inside the pair's town searches, so the journal holds it open.
        ASSERT_FALSE(journal->openPair.empty());
        service_.ClearRequests();
        HarvestJob continued = JobToContinue(*journal);
        // The continued run is pointed at the same town file.
        continued.townsFile = Towns();
        const WholeRunResult resumed = RunJob(continued);
        // The continued run must write the same bytes as the run that was never stopped.
        EXPECT_EQ(resumed.csvBytes, whole);
        // Never the pair's own search again: the continued run begins among its towns.
        ASSERT_FALSE(SearchTexts().empty());
        EXPECT_NE(SearchTexts().front().find("TOWN"), std::string::npos) << SearchTexts().front();
        const PairCoverage& split = resumed.outcomes.at(0).account.coverage.pairs.at(0).coverage;
        // The counts cover the pair's town work both before and after the stop.
        EXPECT_EQ(split.townSearches, 5);
        EXPECT_EQ(split.townListings, 20);
        EXPECT_EQ(split.townsAtCap, (std::vector<std::string>{"TOWNB二丁目", "TOWNC"}));
    }
}

} // namespace
} // namespace lumio
