// The saved selection of the settings file, turned into a run as the window would start it.
#pragma once

#include "cli/runneroptions.h"
#include "engine/job/runoptions.h"
#include "engine/model/harvestjob.h"
#include "engine/run/jobsources.h"
#include "refdb/refdb.h"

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

// The command line's option flags over `options`, each flag given replacing its option:
// --unique, --new-only / --all-places, --deep / --no-deep, --towns / --no-towns,
// --postal-local / --no-postal-local, --history FILE / --no-history, --with-contacts /
// --no-contacts and --no-report-page. Every flag of a run's options is read here.
void ApplyOptionFlags(const RunnerOptions& flags, RunOptions& options);

// The options of the runner's run: the saved ones of `iniFile` under the flags. A selection
// on the command line replaces the saved selection and with it the saved Option2 … Option6,
// not History and Option7. (A continued run searches with its journal's options:
// ContinuedRunOptions.)
RunOptions RunnerRunOptions(const RunnerOptions& flags, const std::filesystem::path& iniFile);

// The place history a run uses (HistoryFileOf): FILE of --history; none with --no-history;
// otherwise `defaultHistory` unless the settings file's History turns the history off (the
// window's 「履歴を記録する」), whichever source the job comes from.
std::filesystem::path RunHistoryFile(const RunnerOptions& options, const std::filesystem::path& iniFile,
                                     const std::filesystem::path& defaultHistory);

} // namespace lumio
