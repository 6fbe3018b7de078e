/*
 * Copies the run options a job carries between a RunOptions and a HarvestJob through one table of
 * member-pointer pairs, so setting, reading back and continuing a job all move the same five
 * flags. The report page is copied beside the table, and the history file is settled on its own
 * from the options and the program's history.
 */
#include "engine/job/runoptions.h"

namespace lumio {
namespace {

// The options a job carries and a journal keeps, each beside its field of the job.
struct JobField {
    bool RunOptions::*option;
    bool HarvestJob::*job;
};

// Setting, reading back and continuing a job all loop over this table, so a flag added here is
// carried by all three at once.
constexpr JobField kJobFields[] = {
    {&RunOptions::uniqueRows, &HarvestJob::uniqueRows},   {&RunOptions::newOnly, &HarvestJob::newOnly},
    {&RunOptions::deepSearch, &HarvestJob::deepSearch},   {&RunOptions::townSearch, &HarvestJob::townSearch},
    {&RunOptions::postalLocal, &HarvestJob::postalLocal},
};

} // namespace

void SetJobOptions(HarvestJob& job, const RunOptions& options)
{
    for (const JobField& field : kJobFields)
        job.*field.job = options.*field.option;
    job.reportPage = options.reportPage;
}

RunOptions JobOptions(const HarvestJob& job)
{
    // Only the five table flags come from the job; recordHistory, contacts and historyFile stay as
    // a default RunOptions starts.
    RunOptions options = ContinuedRunOptions(job, RunOptions{});
    // ContinuedRunOptions leaves the report page to `now`, so the job's own is copied here.
    options.reportPage = job.reportPage;
    return options;
}

RunOptions ContinuedRunOptions(const HarvestJob& interrupted, RunOptions now)
{
    for (const JobField& field : kJobFields)
        now.*field.option = interrupted.*field.job;
    return now;
}

std::filesystem::path HistoryFileOf(const RunOptions& options, const std::filesystem::path& programHistory)
{
    // A history that is off wins over a chosen file, and a chosen file wins over the program's
    // own.
    if (!options.recordHistory)
        return {};
    if (!options.historyFile.empty())
        return std::filesystem::absolute(options.historyFile);
    return programHistory;
}

} // namespace lumio
