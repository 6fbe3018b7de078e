// The town-by-town search of a pair whose reply reached the cap: which town or block is
// searched next, given the replies so far. Each town of the city is searched once; a town
// whose reply reached the cap and that has blocks (its 丁目) is searched again block by
// block right after it, before the next town.
#pragma once

#include "engine/towns/towndata.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lumio {

// One search of a split: a town, or one of its blocks.
struct TownStep {
    std::size_t town = 0; // index in the city's towns
    int block = 0;        // 0: the town itself; k: its k-th block (1-based)

    bool operator==(const TownStep&) const = default;
};

class TownSplitter {
public:
    explicit TownSplitter(std::vector<CityTown> towns);

    // The splitter after `last` was searched and its reply did (or did not) reach the cap:
    // where a continued run goes on.
    static TownSplitter After(std::vector<CityTown> towns, TownStep last, bool lastAtCap);

    // The next search; none when the split has ended.
    std::optional<TownStep> Next() const;
    // The reply of Next() came: `atCap` when it reached the cap.
    void Searched(bool atCap);

    // The name as searched (UTF-8): the town's name, or the block's full name.
    std::string NameOf(TownStep step) const;
    // A reply at the cap that leaves places unlisted for good: a town without blocks, or a block.
    bool StaysAtCap(TownStep step, bool atCap) const;

    std::size_t TownCount() const { return towns_.size(); }
    // Towns plus every block: the most searches the split can cost.
    int MostSearches() const;

private:
    std::vector<CityTown> towns_;
    std::optional<TownStep> next_;
};

} // namespace lumio
