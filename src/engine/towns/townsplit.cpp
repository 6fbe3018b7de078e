/*
 * Turns a city's towns into a sequence of search steps. Block 0 of a town searches its name, and
 * only when that search hit the cap are its blocks searched before the next town. Next gives the
 * pending step, Searched advances it from the last search's cap result, and After restores the
 * walk from a saved last step.
 */
#include "engine/towns/townsplit.h"

#include <utility>

namespace lumio {

TownSplitter::TownSplitter(std::vector<CityTown> towns) : towns_(std::move(towns))
{
    // With no towns, next_ stays empty and Next reports nothing.
    if (!towns_.empty())
        next_ = TownStep{0, 0};
}

TownSplitter TownSplitter::After(std::vector<CityTown> towns, TownStep last, bool lastAtCap)
{
    TownSplitter splitter(std::move(towns));
    // A saved step past the town list ends the walk instead of indexing out of range.
    if (last.town >= splitter.towns_.size()) {
        splitter.next_.reset();
        return splitter;
    }
    splitter.next_ = last;
    splitter.Searched(lastAtCap);
    return splitter;
}

std::optional<TownStep> TownSplitter::Next() const
{
    return next_;
}

void TownSplitter::Searched(bool atCap)
{
    if (!next_)
        return;
    const TownStep step = *next_;
    const std::size_t blocks = towns_[step.town].blocks.size();
    // For example, a capped town with three blocks goes to block 1, blocks 1 and 2 go on, and
    // block 3 moves to the next town.
    if (step.block == 0 && atCap && blocks > 0) {
        next_ = TownStep{step.town, 1};
    } else if (step.block > 0 && static_cast<std::size_t>(step.block) < blocks) {
        next_ = TownStep{step.town, step.block + 1};
    } else if (step.town + 1 < towns_.size()) {
        next_ = TownStep{step.town + 1, 0};
    } else {
        next_.reset();
    }
}

std::string TownSplitter::NameOf(TownStep step) const
{
    if (step.town >= towns_.size())
        return {};
    const CityTown& town = towns_[step.town];
    if (step.block <= 0 || static_cast<std::size_t>(step.block) > town.blocks.size())
        return town.name;
    return town.blocks[static_cast<std::size_t>(step.block) - 1];
}

bool TownSplitter::StaysAtCap(TownStep step, bool atCap) const
{
    // True when a capped search cannot be split further: either it was a block, or its town has
    // none.
    return atCap && step.town < towns_.size() && (step.block > 0 || towns_[step.town].blocks.empty());
}

int TownSplitter::MostSearches() const
{
    std::size_t searches = towns_.size();
    for (const CityTown& town : towns_)
        searches += town.blocks.size();
    return static_cast<int>(searches);
}

} // namespace lumio
