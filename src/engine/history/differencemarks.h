// What a run's comparison with the history found, in the forms the report page takes:
// the places to mark on the plot, and how many rows of each difference it shows.
#pragma once

#include "engine/history/placehistory.h"
#include "engine/model/placerow.h"

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

namespace lumio {

// What the history found, for marking the places on the plot: the page URLs (as the file
// holds them) of the new and the changed places, and the places no longer listed with
// their last known values (code page 932).
struct DifferenceMarks {
    std::unordered_set<std::string> added;
    std::unordered_set<std::string> changed;
    std::vector<PlaceRow> notListed;
};

// The marks of `differences`.
DifferenceMarks MarksOf(const HistoryDifferences& differences);

// How many rows of each difference the page shows.
inline constexpr std::size_t kReportSampleRows = 10;

} // namespace lumio
