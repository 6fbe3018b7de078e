// How completely one pair's places were listed: a search asks for at most kListingsCap
// places, so a reply that holds that many probably leaves more unlisted.
#pragma once

#include <string>
#include <vector>

namespace lumio {

// The most listings one search asks for.
inline constexpr int kListingsCap = 40;

// Whether a pair at the cap was searched again town by town.
enum class TownSplit {
    None,    // not asked for, or the pair did not reach the cap
    Split,   // searched town by town
    NoTowns, // the town data holds no town of the pair's city: not split
};

struct PairCoverage {
    int listings = 0;                // listings of the pair's search reply (the first one)
    int extraSearches = 0;           // the deeper search's searches in the other orders
    int extraListings = 0;           // places they listed that the pair had not listed yet
    bool cappedInEveryOrder = false; // every order's reply reached the cap as well
    TownSplit split = TownSplit::None;
    int townSearches = 0;                // town and block searches
    int townListings = 0;                // places they listed that the pair had not listed yet
    std::vector<std::string> townsAtCap; // UTF-8 names as searched (a town without blocks, a block)

    bool AtCap() const { return listings >= kListingsCap; }
};

} // namespace lumio
