// Where a run's job comes from: the saved selection or a journal (the runner adds the
// command line). Each source is one function returning the same HarvestJob; the window
// and the runner pick a source and hand its job on.
#pragma once

#include "engine/job/categorynodes.h"
#include "engine/job/savedselection.h"
#include "engine/journal/runjournal.h"
#include "engine/model/harvestjob.h"
#include "refdb/refdb.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumio {

// A source that gives no job that can run; the message (UTF-8, Japanese) says why.
class JobSourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The job's categories: the index list of the ticked small categories and the texts of
// every node (UTF-8), whichever front end ticked them.
void SetJobCategories(HarvestJob& job, const std::vector<CategoryNode>& nodes, const std::vector<bool>& ticked);

// The saved selection as the window restores it (prefecture list or the cities of the
// stored Area; only ticked small categories count), as the job for `outputFile`.
// Throws JobSourceError when no area or no category is ticked, RefDbError on a database
// failure.
HarvestJob JobFromSavedSelection(const SavedSelection& selection, RefDatabase& database,
                                 const std::filesystem::path& outputFile);

// A journal's run, checked before it is continued.
struct JournalSource {
    // A journal was beside the file, readable or not.
    bool found = false;
    // The journal as read; none when there is none or it could not be read.
    std::optional<RunJournal> journal;
    // The job that continues the run where the journal ends; none when it cannot go on.
    std::optional<HarvestJob> job;
    // Why there is no job (UTF-8, Japanese); empty with a job.
    std::string problem;
};

// The job that continues the run of `outputFile`, from its journal: refused when there is
// no journal, it is damaged or from another program version, or the file no longer holds
// what the journal says.
JournalSource JobFromJournal(const std::filesystem::path& outputFile);
// The same check on a journal already read (the file may have changed since).
JournalSource JobFromJournal(const RunJournal& journal);

} // namespace lumio
