// Continuing an interrupted run: whether its journal can be continued, the job it holds,
// and the record of the last run started from a program folder (or a user's settings).
#pragma once

#include "harvestjob.h"
#include "runjournal.h"

#include <filesystem>
#include <optional>
#include <string>

namespace lumio {

// Why the run of `journal` cannot be continued (a Japanese message, UTF-8); empty when
// it can: written by this program version, and its output file holds at least the
// length of the last pair that ended.
std::string ResumeProblem(const RunJournal& journal);

// The journal's job, set to continue where the journal ends.
HarvestJob JobToContinue(const RunJournal& journal);

// How far the interrupted run got.
struct ResumeSummary {
    int pairsDone = 0;
    int pairsTotal = 0;
    int rows = 0;
};
ResumeSummary SummarizeJournal(const RunJournal& journal);

// The file beside `settingsFile` that names the output of the last run started with
// these settings ("<settings>.lastrun").
std::filesystem::path LastRunRecordFor(const std::filesystem::path& settingsFile);
// Records `output` as the last run's output file. False when it cannot be written.
bool RecordLastRun(const std::filesystem::path& settingsFile, const std::filesystem::path& output);
// The output of the last run whose journal is still there; none otherwise.
std::optional<std::filesystem::path> InterruptedLastRun(const std::filesystem::path& settingsFile);

} // namespace lumio
