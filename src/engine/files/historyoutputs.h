// The outputs of the runs a place history holds: a file that was a run's output is that
// run's data, never a file a later run may take for its own.
#pragma once

#include <filesystem>
#include <vector>

namespace lumio {

// The distinct outputs of the runs in the history at `historyFile`, as recorded; none
// when there is no such file or it cannot be read (the run reports that on its own).
// Only reads, and creates nothing.
std::vector<std::filesystem::path> HistoryRunOutputs(const std::filesystem::path& historyFile);

} // namespace lumio
