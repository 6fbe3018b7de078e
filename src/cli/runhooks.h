// Where the run journal and the run's account join the runner: the job of --resume, and
// the account at the end (stderr, and --report as JSON).
#pragma once

#include "engine/harvestjob.h"
#include "engine/harvestwindow.h"
#include "refdb/refdb.h"
#include "runneroptions.h"

#include <filesystem>
#include <ostream>

namespace lumio {

// The job of --resume: the third source of a job, read from `outputFile`'s journal.
// Throws RunnerConfigError (a message naming the file) when there is none, it is damaged,
// was written by another version, or the file is shorter than it says.
HarvestJob ResumedJob(const RunnerOptions& options, RefDatabase& database, const std::filesystem::path& outputFile);

// After the run: prints its account on stderr (not with --progress json, whose lines stay
// JSON) and writes it to the --report file. Returns the exit code, which becomes the
// output error code when the report cannot be written.
int AfterRun(const RunnerOptions& options, const RunOutcome& outcome, int exitCode, std::ostream& err);

} // namespace lumio
