// The town-by-town search of a pair still at the cap: the pair searched again for each town
// of its city (and a town at the cap for each of its blocks), each reply's places that the
// pair has not listed yet taken as ordinary listings, and a journal record after each
// search so that a continued run goes on at the search after it.
#include "common/codepage.h"
#include "engine/run/harvestrun_p.h"
#include "engine/service/placedetail.h"
#include "engine/service/placeid.h"
#include "engine/service/searchparams.h"

namespace lumio {

void HarvestRun::SplitPair(const HarvestPair& pair, std::unordered_set<std::string>& listedInPair)
{
    std::vector<CityTown> towns = towns_ ? towns_->TownsOfCity(pair.cityText) : std::vector<CityTown>{};
    if (towns.empty()) {
        pairCoverage_.split = TownSplit::NoTowns;
        return;
    }
    pairCoverage_.split = TownSplit::Split;
    // Record 0: the pair's own searches are done, so a run stopped in its first town search
    // goes on with the towns, not with the pair again.
    RecordTownSearch({}, 0, false);
    WalkTowns(pair, TownSplitter(std::move(towns)), 0, listedInPair);
}

void HarvestRun::ContinueSplit(const HarvestPair& pair)
{
    const std::vector<JournalTownRecord>& open = job_.resume->openPair;
    const JournalTownRecord& last = open.back();
    std::unordered_set<std::string> listedInPair;
    for (const JournalTownRecord& record : open)
        listedInPair.insert(record.newlyListed.begin(), record.newlyListed.end());
    pairCoverage_ = last.coverage;
    pairUnanswered_ = last.unanswered;
    std::vector<CityTown> towns = towns_ ? towns_->TownsOfCity(pair.cityText) : std::vector<CityTown>{};
    TownSplitter splitter = last.searchNumber == 0
                              ? TownSplitter(std::move(towns))
                              : TownSplitter::After(std::move(towns), {last.town, last.block}, last.atCap);
    WalkTowns(pair, std::move(splitter), last.searchNumber, listedInPair);
}

void HarvestRun::WalkTowns(const HarvestPair& pair, TownSplitter splitter, int searchNumber,
                           std::unordered_set<std::string>& listedInPair)
{
    const std::string suffix = FilterSortSuffix(job_.payPayOnly, job_.sortIndex);
    const std::string ofTowns = "/" + std::to_string(splitter.TownCount()) + ")";
    while (const std::optional<TownStep> step = splitter.Next()) {
        if (ShouldEnd())
            return;
        const std::string name = splitter.NameOf(*step);
        // The town as code page 932 holds its name: the form its searches have always sent.
        const std::string cityTown = pair.cityText + ToUTF8(Utf8ToCp932(name));
        pairCaption_ = cityTown + " " + pair.categoryText + " (" + std::to_string(step->town + 1) + ofTowns;
        placeCount_ = 0;
        placeNumber_ = 0;
        ShowPlaceStatus();
        SearchReply reply;
        std::vector<ColumnCounts> unconvertible;
        if (!Search(SearchParameterText(cityTown, pair.categoryText, suffix), reply, unconvertible))
            return;
        const bool atCap = reply.gidCount >= kListingsCap;
        placeCount_ = UnlistedPlaces(reply, listedInPair);
        ProcessListings(reply, unconvertible, listedInPair, true);
        // A search cut short is searched again by a continued run: only whole ones count.
        if (ShouldEnd())
            return;
        ShowPlaceStatus();
        ++pairCoverage_.townSearches;
        pairCoverage_.townListings += placeCount_;
        outcome_.account.placesFound += placeCount_;
        if (splitter.StaysAtCap(*step, atCap))
            pairCoverage_.townsAtCap.push_back(name);
        splitter.Searched(atCap);
        RecordTownSearch(*step, ++searchNumber, atCap);
    }
}

void HarvestRun::RecordTownSearch(TownStep step, int searchNumber, bool atCap)
{
    // The history takes the search's listings and rows before its journal record.
    if (SaveProgress(currentPair_, searchNumber)) {
        JournalTownRecord record;
        record.pairIndex = *currentPair_;
        record.searchNumber = searchNumber;
        record.town = step.town;
        record.block = step.block;
        record.atCap = atCap;
        NoteProgress(record);
        record.newlyListed = std::move(listedSinceRecord_);
        journal_.Append(record);
    }
    listedSinceRecord_.clear();
}

} // namespace lumio
