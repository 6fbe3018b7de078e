// The files a run will write, checked before it starts: a run that cannot keep what it
// promised fails in its first second, before any request and before any file is made.
#pragma once

#include "cli/runneroptions.h"

#include <filesystem>
#include <string>

namespace lumio {

// Why a file the run writes whole (the --report file, the history `historyFile` and the
// difference files beside the output, when there is a history) would destroy another
// file of the run: the output, its journal, the settings file `settingsFile` or one of the
// others (a Japanese message naming it); empty when there is no such clash.
std::string RunFileClash(const RunnerOptions& options, const std::filesystem::path& settingsFile,
                         const std::filesystem::path& historyFile);

// Why the output file, the --report file, the history `historyFile` (when not empty) or the
// difference files cannot be written (a Japanese message naming the file and the folder
// at fault); empty when all can. An existing output is written in place; a new file needs
// a folder this process can write into.
std::string UnwritableRunPath(const RunnerOptions& options, const std::filesystem::path& historyFile);

} // namespace lumio
