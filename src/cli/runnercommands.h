// The runner's commands other than a harvest, each returning the runner's exit code.
#pragma once

#include "cli/programfiles.h"
#include "cli/runneroptions.h"

#include <ostream>

namespace lumio {

// --merge OUTPUT.csv PART.csv...: the parts of a split run joined in part order.
int RunMergeCommand(const RunnerOptions& options, const ProgramFiles& files, std::ostream& err);

// --list-prefectures, --list-cities PREF, --list-categories.
int RunListCommand(const RunnerOptions& options, const ProgramFiles& files, std::ostream& out, std::ostream& err);

} // namespace lumio
