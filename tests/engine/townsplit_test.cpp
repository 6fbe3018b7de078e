// The order of a split's searches: every town once, a town at the cap followed at once by
// its blocks, and a continued split going on at the search after the last one recorded.
#include "engine/towns/townsplit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lumio {
namespace {

std::vector<CityTown> Towns()
{
    return {{"一番町", {}},
            {"丸の内", {"丸の内一丁目", "丸の内二丁目", "丸の内三丁目"}},
            {"十二丁目", {}},
            {"大手町", {"大手町一丁目", "大手町二丁目"}}};
}

// The names searched when the replies of the names in `atCap` reach the cap.
std::vector<std::string> Walk(TownSplitter splitter, const std::vector<std::string>& atCap)
{
    std::vector<std::string> names;
    while (const std::optional<TownStep> step = splitter.Next()) {
        names.push_back(splitter.NameOf(*step));
        splitter.Searched(std::find(atCap.begin(), atCap.end(), names.back()) != atCap.end());
    }
    return names;
}

TEST(TownSplitter, SearchesEachTownAndTheBlocksOfATownAtTheCapRightAfterIt)
{
    struct Case {
        std::vector<std::string> atCap;
        std::vector<std::string> searched;
    };
    const std::vector<Case> cases = {
        {{}, {"一番町", "丸の内", "十二丁目", "大手町"}},
        {{"丸の内"}, {"一番町", "丸の内", "丸の内一丁目", "丸の内二丁目", "丸の内三丁目", "十二丁目", "大手町"}},
        // A town without blocks at the cap has nothing finer to search.
        {{"一番町", "十二丁目"}, {"一番町", "丸の内", "十二丁目", "大手町"}},
        {{"大手町", "丸の内一丁目"}, {"一番町", "丸の内", "十二丁目", "大手町", "大手町一丁目", "大手町二丁目"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Walk(TownSplitter(Towns()), c.atCap), c.searched);
}

TEST(TownSplitter, TellsWhichRepliesAtTheCapStayThere)
{
    const TownSplitter splitter(Towns());
    EXPECT_TRUE(splitter.StaysAtCap({0, 0}, true));  // 一番町: no blocks
    EXPECT_FALSE(splitter.StaysAtCap({1, 0}, true)); // 丸の内: its blocks follow
    EXPECT_TRUE(splitter.StaysAtCap({1, 2}, true));  // 丸の内二丁目
    EXPECT_FALSE(splitter.StaysAtCap({1, 2}, false));
    EXPECT_EQ(splitter.MostSearches(), 4 + 5);
    EXPECT_EQ(splitter.TownCount(), 4u);
}

TEST(TownSplitter, AContinuedSplitGoesOnAfterTheLastSearchRecorded)
{
    struct Case {
        TownStep last;
        bool lastAtCap;
        std::vector<std::string> rest;
    };
    const std::vector<Case> cases = {
        {{0, 0}, true, {"丸の内", "十二丁目", "大手町"}},
        {{1, 0}, true, {"丸の内一丁目", "丸の内二丁目", "丸の内三丁目", "十二丁目", "大手町"}},
        {{1, 0}, false, {"十二丁目", "大手町"}},
        {{1, 3}, false, {"十二丁目", "大手町"}},
        {{3, 2}, true, {}},
        {{9, 0}, false, {}}, // a town the data no longer has: nothing is searched
    };
    for (const Case& c : cases)
        EXPECT_EQ(Walk(TownSplitter::After(Towns(), c.last, c.lastAtCap), {}), c.rest);
}

TEST(TownSplitter, ACityWithoutTownsHasNoSearch)
{
    const TownSplitter splitter({});
    EXPECT_FALSE(splitter.Next());
    EXPECT_EQ(splitter.MostSearches(), 0);
}

} // namespace
} // namespace lumio
