// The operands of a command line (the output file, the parts of a merge) against its
// command, read into the options.
#pragma once

#include "cli/runneroptions.h"

#include <string>
#include <vector>

namespace lumio {

// The command line must name what its command works on, and nothing more: the output
// file of a run, the output and the parts of a merge, nothing for a listing. Also refuses
// a selection given by halves. Throws RunnerUsageError.
void CheckOperands(RunnerOptions& options, const std::vector<std::string>& operands);

} // namespace lumio
