// The (city, category) pairs of a job in walk order: the one list that a run walks, a
// journal records, a part of a split run slices and a dry run prints.
#pragma once

#include "engine/model/harvestjob.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lumio {

struct HarvestPair {
    std::string cityText;     // second field of the area line, UTF-8
    std::string categoryText; // the category node's text, trimmed, UTF-8
};

struct PairPlan {
    // Area lines × category entries, counting lines and entries that name nothing:
    // the progress bar's maximum of a whole run.
    int progressMaximum = 0;
    // The pairs that are searched, areas in list order, categories in entry order.
    std::vector<HarvestPair> pairs;
};

// The non-empty pieces of an area line between its commas. The line is UTF-8, which holds
// no comma inside a character, so it is split byte by byte (the text operations' code page
// 932 splitting would take a comma after some UTF-8 bytes for a trail byte).
std::vector<std::string> AreaLineFields(std::string_view line);

// The pairs of `job` over `areaLines` ("id,city text,lat,lng"; a line with another
// number of fields names no city). Category entries are `job.categoryIndexList` split at ",";
// an entry that is not a node index of `job.nodeTexts` names no category.
PairPlan PlanPairs(const std::vector<std::string>& areaLines, const HarvestJob& job);

// Part `number` (1-based) of `count` contiguous parts of `pairCount` pairs: the first
// index and one past the last, ⌊(number−1)·P/count⌋ … ⌊number·P/count⌋.
struct PairSlice {
    std::size_t first = 0;
    std::size_t end = 0;
};
PairSlice SliceOfPairs(std::size_t pairCount, int number, int count);
// The pairs `job` walks of `pairCount`: its part of a split run, or all of them.
PairSlice SliceOfJob(std::size_t pairCount, const HarvestJob& job);

} // namespace lumio
