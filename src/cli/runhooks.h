// Where the run journal and the run's account join the runner. --resume and --report
// are read with the other options; their work lives in the engine's journal and account.
#pragma once

#include "engine/harvestjob.h"
#include "engine/harvestwindow.h"
#include "refdb/refdb.h"
#include "runneroptions.h"

#include <filesystem>
#include <ostream>

namespace lumio {

// Refuses (RunnerUsageError) options this build cannot carry out yet, before anything
// starts, rather than after a run of hours.
void CheckJournalOptions(const RunnerOptions& options);

// The job of --resume: the third source of a job, read from `outputFile`'s journal.
// Throws RunnerConfigError when there is none.
HarvestJob ResumedJob(const RunnerOptions& options, RefDatabase& database, const std::filesystem::path& outputFile);

// After the run, with its outcome and exit code (--report). Returns the exit code.
int AfterRun(const RunnerOptions& options, const RunOutcome& outcome, int exitCode, std::ostream& err);

} // namespace lumio
