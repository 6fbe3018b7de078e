// The parts of a split run recorded in the place history as one run, once they are
// merged: the places every part listed and the rows of the merged file, then compared
// with the previous complete run of the selection as a single run is.
#pragma once

#include "engine/account/historyaccount.h"
#include "engine/parts/partsource.h"

#include <filesystem>
#include <string>
#include <vector>

namespace lumio {

// Records `parts` (checked, in part order) in the history `historyFile` as one complete
// run of `output`, and writes the difference files beside `output`. Never throws: a
// history that cannot be used is noted in the account. `today` "yyyymmdd".
HistoryAccount RecordMergedRun(const std::filesystem::path& historyFile, const std::vector<PartSource>& parts,
                               const std::filesystem::path& output, const std::string& today);

} // namespace lumio
