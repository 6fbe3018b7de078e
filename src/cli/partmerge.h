// --merge: the parts of a split run (--shard K/N), joined in part order into the file a
// single run of the whole selection writes.
#pragma once

#include "engine/account/historyaccount.h"
#include "engine/parts/partsource.h"

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumio {

// The output may not be written now: another run or merge writes it, or an interrupted
// run of it can still be continued (its journal is beside it).
class MergeOutputRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The output file cannot be written.
class MergeOutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes `output`: one header, then the rows of parts 1 … N in that order, whatever the
// order given; with `uniqueRows` only the first row of each place (by the place id of its
// page URL). The parts must be exactly parts 1 … N of one job, each complete and each the
// file its run wrote (their identities, "PART.csv.shard", say so). Everything is checked
// before the output is touched; the output is locked as a run locks it, and appears whole
// or not at all. With a place history `historyFile` the merged parts are then recorded
// in it as one run, and compared as a single run is (engine/mergehistory.h). Throws
// PartRefused, MergeOutputRefused or MergeOutputError.
struct MergeResult {
    std::size_t rows = 0; // rows written
    // Parts of new places only that listed places: a merge of only known places found
    // what it was asked for, as a run of them does.
    bool listedKnownPlaces = false;
    CoverageAccount coverage; // of every pair of the parts, in part order
    HistoryAccount history;   // the place history's part
};
MergeResult MergeParts(const std::vector<std::filesystem::path>& parts, const std::filesystem::path& output,
                       bool uniqueRows, const std::filesystem::path& historyFile = {});

} // namespace lumio
