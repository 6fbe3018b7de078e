// The search step of a run: the application id, the search request and its places.
#include "common/codepage.h"
#include "common/textops.h"
#include "engine/output/unconvertible.h"
#include "engine/run/harvestrun_p.h"
#include "engine/service/placedetail.h"
#include "engine/service/placeid.h"
#include "engine/service/placesearch.h"

#include "engine/service/statustext.h"
#include <array>

namespace lumio {

namespace {

// The first line of a reply, trimmed and converted to code page 932.
std::string FirstLine(const std::vector<std::string>& lines)
{
    if (lines.empty())
        return {};
    return Utf8ToCp932(TrimText(lines.front()));
}

// The columns a listing fills from the search reply.
constexpr std::array<std::size_t, 8> kSearchColumns = {kColCategory1, kColCategory2, kColTel,      kColPayPay,
                                                       kColReviews,   kColRating,    kColLatitude, kColLongitude};

} // namespace

std::vector<ColumnCounts> HarvestRun::UnconvertibleOf(const std::vector<std::string>& lines,
                                                      const std::string& replyLine, const SearchReply& reply) const
{
    std::vector<ColumnCounts> counts(reply.records.size(), ColumnCounts{});
    if (lines.empty())
        return counts;
    const std::string marked = Utf8ToCp932Marked(TrimText(lines.front()));
    if (marked == replyLine)
        return counts;
    const SearchReply markedReply = ParseSearchReply(marked, [this] { return stopRequested_.load(); });
    for (std::size_t k = 0; k < counts.size() && k < markedReply.records.size(); ++k)
        AddUnconvertible(reply.records[k].row, markedReply.records[k].row, kSearchColumns, counts[k]);
    return counts;
}

std::string HarvestRun::FetchAppId()
{
    const std::vector<std::string> lines =
        Fetch(HomePageUrl(deps_.origins.web), kWaitAfterHomePageMs, RequestKind::HomePage);
    return ParseEappid(FirstLine(lines));
}

bool HarvestRun::Search(const std::string& searchParams, SearchReply& reply, std::vector<ColumnCounts>& unconvertible)
{
    const std::string today = deps_.today();
    // The application id is fetched before this process's first search and every eighth after.
    if (searchesDone_ % kSearchesPerHomePage == 0) {
        appId_ = FetchAppId();
        if (ShouldEnd())
            return false;
    }
    ++searchesDone_;
    const std::string url = SearchUrl(deps_.origins.web, searchParams, today, appId_);
    const std::vector<std::string> lines = Fetch(url, kWaitAfterSearchMs, RequestKind::Search);
    // The reply is held in memory before any detail download replaces the scratch file.
    const std::string replyLine = FirstLine(lines);
    reply = ParseSearchReply(replyLine, [this] { return stopRequested_.load(); });
    unconvertible = UnconvertibleOf(lines, replyLine, reply);
    return true;
}

void HarvestRun::SearchPlaces(const HarvestPair& pair, const std::string& searchParams)
{
    placeCount_ = 0;
    placeNumber_ = 0;
    SearchReply reply;
    std::vector<ColumnCounts> unconvertible;
    if (!Search(searchParams, reply, unconvertible))
        return;
    placeCount_ = reply.gidCount;
    pairCoverage_.listings = placeCount_;
    outcome_.account.placesFound += placeCount_;
    if (placeCount_ == 0 || stopRequested_.load()) {
        ShowPlaceStatus();
        return;
    }
    std::unordered_set<std::string> listedInPair;
    ProcessListings(reply, unconvertible, listedInPair, false);
    if (job_.deepSearch && pairCoverage_.AtCap() && !ShouldEnd())
        SearchDeeper(pair, listedInPair);
    // Town by town when the pair is still at the cap: with the deeper search, in every order.
    if (job_.townSearch && pairCoverage_.AtCap() && (!job_.deepSearch || pairCoverage_.cappedInEveryOrder)
        && !ShouldEnd())
        SplitPair(pair, listedInPair);
}

int HarvestRun::UnlistedPlaces(const SearchReply& reply, const std::unordered_set<std::string>& listedInPair) const
{
    std::unordered_set<std::string> unlisted;
    for (const SearchRecord& record : reply.records) {
        if (!record.gid.empty()) {
            const std::string placeId = PlaceIdOfPageUrl(PlacePageUrl(deps_.origins.web, record.gid));
            if (!listedInPair.contains(placeId))
                unlisted.insert(placeId);
        }
    }
    return static_cast<int>(unlisted.size());
}

void HarvestRun::ProcessListings(const SearchReply& reply, const std::vector<ColumnCounts>& unconvertible,
                                 std::unordered_set<std::string>& listedInPair, bool onlyUnlisted)
{
    for (const SearchRecord& record : reply.records) {
        if (ShouldEnd())
            return;
        const std::string placeId =
            record.gid.empty() ? std::string() : PlaceIdOfPageUrl(PlacePageUrl(deps_.origins.web, record.gid));
        // A deeper search's reply: only the places the pair has not listed yet count.
        if (onlyUnlisted && (record.gid.empty() || listedInPair.contains(placeId)))
            continue;
        ++placeNumber_;
        ShowPlaceStatus();
        if (record.gid.empty())
            continue;
        listedInPair.insert(placeId);
        NoteListed(placeId);
        // One row per place: a place the file has a row of is passed over, no request.
        if (job_.uniqueRows && placesInFile_.contains(placeId)) {
            ++outcome_.account.duplicatesPassedOver;
            continue;
        }
        // New places only: a place an earlier run holds is passed over, no request.
        if (job_.newOnly && history_.KnownEarlier(placeId)) {
            ++outcome_.account.history.passedOverKnown;
            // A walk that found only known places has found what it was asked for.
            result_.store(RunResult::RowsWritten);
            continue;
        }
        FetchPlaceDetail(record.gid, record.row,
                         unconvertible[static_cast<std::size_t>(&record - reply.records.data())]);
    }
}

} // namespace lumio
