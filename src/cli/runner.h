// The headless run: arguments, configuration, the worker, the stop signals, the exit code.
#pragma once

#include "cli/progressdisplay.h"
#include "engine/run/harvestfrontend.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace lumio {

enum RunnerExit : int {
    kExitRowsWritten = 0,
    kExitNothingFound = 1,
    kExitStopped = 2,
    kExitConfigError = 3,
    kExitOutputError = 4,
    kExitServiceUnreachable = 9,
};

// The exit code of a finished run.
int ExitCodeFor(const RunOutcome& outcome);

// Runs `lumiomap-harvest` with `args` (without the program name) from the program folder
// `programDir` (holding db/lmp.ini and db/lmp_data.db); `console` tells whether `err` is
// a terminal. SIGINT and SIGTERM must be blocked in every thread before the call; they
// are taken as the stop request.
int RunHarvest(const std::vector<std::string>& args, const std::filesystem::path& programDir, std::ostream& out,
               std::ostream& err, const ConsoleInfo& console = {});

} // namespace lumio
