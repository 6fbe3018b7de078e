// Whether a file a run writes whole would destroy another file of the run: checked by
// both front ends before a run starts, with the same rule and the same message.
#pragma once

#include "engine/model/harvestjob.h"

#include <filesystem>
#include <optional>
#include <string>

namespace lumio {

// The files of one run.
struct RunFileSet {
    std::filesystem::path output;
    std::filesystem::path settingsFile;
    std::filesystem::path historyFile;                // empty: none
    std::optional<std::filesystem::path> accountFile; // the runner's account file (--report)
    bool reportPage = true;                           // "<name>_レポート.html" beside the output
};

// The files of a run of `job` started from the window or the runner with `settingsFile`.
RunFileSet RunFilesOf(const HarvestJob& job, const std::filesystem::path& settingsFile);

// Why a file the run writes whole (the --report file, the history, the report page and,
// with a history, the difference files beside the output) is another file of the run: the
// output, its journal, the settings file or one of the others (a Japanese message naming
// it); empty when there is no such clash.
std::string RunFileClash(const RunFileSet& files);

// Why a run of `job` may not start because of the files it would write, as the window asks
// it before anything is touched: a clash as above, or a file beside the output that this
// program did not write for it (see fileownership.h), the contact pass's output included
// when `contactPassFollows`. Empty when it may start.
std::string RunStartRefusal(const HarvestJob& job, const std::filesystem::path& settingsFile, bool contactPassFollows);

} // namespace lumio
