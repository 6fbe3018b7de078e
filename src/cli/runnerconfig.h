// The saved selection of the settings file, turned into a run as the window would start it.
#pragma once

#include "engine/harvestjob.h"
#include "engine/jobsources.h"
#include "refdb/refdb.h"
#include "runneroptions.h"

#include <filesystem>

namespace lumio {

// A selection that cannot run; the message (UTF-8, Japanese) says why. The runner's
// sources throw it as the engine's do, so one catch covers them all.
using RunnerConfigError = JobSourceError;

// The saved selection of `iniFile` (engine/savedselection.h, read as the window reads it)
// as the job for `outputFile`. Throws RunnerConfigError when nothing is ticked,
// RefDbError on a database failure.
HarvestJob LoadSavedJob(const std::filesystem::path& iniFile, RefDatabase& database,
                        const std::filesystem::path& outputFile);

// The place history a run uses: FILE of --history; none with --no-history; otherwise
// `defaultHistory` unless the settings file's History turns the history off (the window's
// 「履歴を記録する」), whichever source the job comes from.
std::filesystem::path RunHistoryFile(const RunnerOptions& options, const std::filesystem::path& iniFile,
                                     const std::filesystem::path& defaultHistory);

} // namespace lumio
