// What the report page shows besides the account: the walk's cities (with their centres
// from the area lines) and categories, and the places of the output file with the
// category each was searched under.
#pragma once

#include "engine/history/differencemarks.h"
#include "engine/job/pairplan.h"
#include "engine/report/reportpage.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

namespace lumio {

// Where a pair's rows end in the file: the rows before `rowsAtEnd` not claimed by an
// earlier pair were written under `pair`.
struct PairRows {
    int rowsAtEnd = 0;
    std::size_t pair = 0; // index into the walked pairs
};

// The page's input for `pairs` (the walk, in order) over `areaLines`, and the rows of
// `output` (read from the file; a row past the last recorded end belongs to
// `unfinishedPair` when there is one, otherwise to no category), each marked by `marks`,
// and after them the places `marks` names no longer listed.
ReportInput CollectReportInput(const RunAccount& account, const std::vector<HarvestPair>& pairs,
                               const std::vector<std::string>& areaLines, const std::filesystem::path& output,
                               const std::vector<PairRows>& pairRows, std::optional<std::size_t> unfinishedPair,
                               const DifferenceMarks& marks = {});

} // namespace lumio
