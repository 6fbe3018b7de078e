// --dry-run: the pairs a run would walk, without a request or a file.
#pragma once

#include "engine/model/harvestjob.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace lumio {

class TownData;

// One line a pair on `out` in walk order ("number<TAB>city<TAB>category", UTF-8, the
// number counting in the whole list, so a part shows where it lies), then their number
// on `err`. Only the job's part when it names one; of a continued run, only the pairs
// its journal has not recorded as ended, and how many are left. `areaLines` are the
// job's area lines (from the reference database, or the journal of a continued run).
// Then the least time of the pairs left (their fixed waits, as the window shows it before
// a start). A last line on `err` names the options in force (OptionsInForce). With `towns`
// (town by town), each line ends in a fourth field: the most searches a split of the pair
// can cost.
void PrintDryRun(const HarvestJob& job, const std::vector<std::string>& areaLines, const TownData* towns,
                 std::ostream& out, std::ostream& err);

// The options a run of `job` follows, in one line (UTF-8): order, filters and the history.
std::string OptionsInForce(const HarvestJob& job);

// The line of --dry-run saying that a contact pass follows a complete run over `output`:
// the file it writes and, with a history, the age of the contacts it takes up unvisited.
std::string ContactPassInForce(const std::filesystem::path& output, bool history, int maxAgeDays);

} // namespace lumio
