// The deeper search of a pair whose reply reached the cap: the same pair in each of the
// other orders, each reply's places that the pair has not listed yet taken as ordinary
// listings.
#include "engine/job/savedselection.h"
#include "engine/run/harvestrun_p.h"
#include "engine/service/placedetail.h"
#include "engine/service/placeid.h"
#include "engine/service/searchparams.h"

namespace lumio {

void HarvestRun::SearchDeeper(const HarvestPair& pair, std::unordered_set<std::string>& listedInPair)
{
    // A stored order outside the list searches as the first entry does: that one is the run's own.
    const int ownOrder = SortOrderOf(job_.sortIndex);
    bool cappedInEveryOrder = true;
    for (int order = 0; order < kSortOrderCount; ++order) {
        if (order == ownOrder)
            continue;
        if (ShouldEnd())
            return;
        SearchReply reply;
        std::vector<ColumnCounts> unconvertible;
        const std::string params =
            SearchParameterText(pair.cityText, pair.categoryText, FilterSortSuffix(job_.payPayOnly, order));
        if (!Search(params, reply, unconvertible))
            return;
        ++pairCoverage_.extraSearches;
        cappedInEveryOrder = cappedInEveryOrder && reply.gidCount >= kListingsCap;
        placeCount_ = UnlistedPlaces(reply, listedInPair);
        placeNumber_ = 0;
        pairCoverage_.extraListings += placeCount_;
        outcome_.account.placesFound += placeCount_;
        ProcessListings(reply, unconvertible, listedInPair, true);
    }
    pairCoverage_.cappedInEveryOrder = cappedInEveryOrder;
}

} // namespace lumio
