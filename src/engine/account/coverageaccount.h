// The coverage part of a run's account: for each pair walked how many places its search
// listed and whether that reached the cap (there are probably more), and what the deeper
// search added.
#pragma once

#include "engine/model/paircoverage.h"

#include <string>
#include <vector>

namespace lumio {

struct CoveredPair {
    std::string city;     // UTF-8
    std::string category; // UTF-8
    PairCoverage coverage;
};

struct CoverageAccount {
    std::vector<CoveredPair> pairs; // every pair ended, in walk order
    int pairsAtCap = 0;
    int extraSearches = 0;
    int extraListings = 0;
    int cappedInEveryOrder = 0;
    int pairsSplit = 0;   // pairs searched town by town
    int pairsNoTowns = 0; // pairs at the cap whose city the town data has no town of
    int townSearches = 0; // town and block searches
    int townListings = 0; // places they listed that their pairs had not listed yet
    int townsAtCap = 0;   // towns (without blocks) and blocks whose reply still reached the cap

    // Adds an ended pair of the walk (city and category as the walk has them, UTF-8,
    // the category with the tree's leading blank).
    void Add(const std::string& city, const std::string& category, const PairCoverage& coverage);
    // Adds an ended pair whose names are trimmed already (a part's identity).
    void Add(CoveredPair pair);
};

// How many pairs at the cap the account's text names.
inline constexpr std::size_t kCappedPairsNamed = 5;

// The account's lines about coverage (Japanese, UTF-8, each ending in a line feed).
std::string CoverageAccountText(const CoverageAccount& coverage);

// `"pairs_at_cap":…,"extra_searches":…,"extra_listings":…,"town_searches":…,"coverage":[…]` for the
// account's JSON object (no braces around).
std::string CoverageAccountJsonMembers(const CoverageAccount& coverage);

} // namespace lumio
