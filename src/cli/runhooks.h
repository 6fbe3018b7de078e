// Where the run journal and the run's account join the runner: the job of --resume, and
// the account at the end (stderr, and --report as JSON).
#pragma once

#include "cli/runneroptions.h"
#include "engine/model/harvestjob.h"
#include "engine/run/harvestfrontend.h"

#include <filesystem>
#include <ostream>
#include <string>

namespace lumio {

// The job of --resume: the third source of a job, read from `outputFile`'s journal, which
// holds the area lines too (no reference database is needed). Throws RunnerConfigError
// (a message naming the file) when there is none, it is damaged, was written by another
// version, or the file is shorter than it says.
HarvestJob ResumedJob(const std::filesystem::path& outputFile);

// The command that continues the run of `options` (its settings file too, for the
// [Service] hosts); for the account of a run that can be continued.
std::string ResumeCommand(const RunnerOptions& options, const std::string& output);

// After the run: writes its account to the --report file as JSON. Returns why it could
// not (a Japanese message naming the file), empty when it could or there is none.
std::string WriteAccountFile(const RunnerOptions& options, const RunOutcome& outcome);

// After the run's last lines: prints its account on stderr (not with --progress json,
// whose lines stay JSON, nor for a run refused before it opened its output), with the
// command that continues it where it can be continued.
void PrintAccount(const RunnerOptions& options, const RunOutcome& outcome, std::ostream& err);

} // namespace lumio
