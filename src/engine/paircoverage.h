// How completely one pair's places were listed: a search asks for at most kListingsCap
// places, so a reply that holds that many probably leaves more unlisted.
#pragma once

namespace lumio {

// The most listings one search asks for.
inline constexpr int kListingsCap = 40;

struct PairCoverage {
    int listings = 0;                // listings of the pair's search reply (the first one)
    int extraSearches = 0;           // the deeper search's searches in the other orders
    int extraListings = 0;           // places they listed that the pair had not listed yet
    bool cappedInEveryOrder = false; // every order's reply reached the cap as well

    bool AtCap() const { return listings >= kListingsCap; }
};

} // namespace lumio
