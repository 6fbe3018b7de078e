// --dry-run: the pairs a run would walk, without a request or a file.
#pragma once

#include "engine/harvestjob.h"
#include "refdb/refdb.h"

#include <ostream>

namespace lumio {

// One line a pair on `out` in walk order ("number<TAB>city<TAB>category", UTF-8, the
// number counting in the whole list, so a part shows where it lies), then their number
// on `err`. Only the job's part when it names one. Throws RefDbError.
void PrintDryRun(const HarvestJob& job, RefDatabase& database, std::ostream& out, std::ostream& err);

} // namespace lumio
