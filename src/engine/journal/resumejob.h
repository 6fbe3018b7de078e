// Continuing an interrupted run: whether its journal can be continued and the job it holds.
#pragma once

#include "engine/journal/runjournal.h"
#include "engine/model/harvestjob.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace lumio {

// Why the run of `journal` cannot be continued (a Japanese message, UTF-8); empty when
// it can: written by this program version, and its output file holds at least the
// length of the last pair that ended.
std::string ResumeProblem(const RunJournal& journal);

// The length of a file that holds the header and no row.
std::uint64_t HeaderOnlyBytes();
// Where the file of a continued run is cut back to, and the checksum its bytes up to
// there must have.
std::uint64_t ResumeLength(const ResumePoint& resume);
std::uint64_t ExpectedChecksum(const ResumePoint& resume);
// The data rows the file holds up to there.
int ResumeRows(const ResumePoint& resume);

// The journal's job, set to continue where the journal ends.
HarvestJob JobToContinue(const RunJournal& journal);

// How far the interrupted run got.
struct ResumeSummary {
    int pairsDone = 0;
    int pairsTotal = 0;
    int rows = 0;
};
ResumeSummary SummarizeJournal(const RunJournal& journal);

} // namespace lumio
