// The files a run will write, checked before it starts: a run that cannot keep what it
// promised fails in its first second, before any request and before any file is made.
#pragma once

#include "runneroptions.h"

#include <filesystem>
#include <string>

namespace lumio {

// Why the --report file of `options` cannot be written without destroying another file
// of the run: the output, its journal or the settings file `settingsFile` (a Japanese
// message naming it); empty when it names none of them or there is no --report.
std::string ReportClash(const RunnerOptions& options, const std::filesystem::path& settingsFile);

// Why the output file or the --report file of `options` cannot be written (a Japanese
// message naming the file and the folder at fault); empty when both can. An existing
// output is written in place; a new file needs a folder this process can write into.
std::string UnwritableRunPath(const RunnerOptions& options);

} // namespace lumio
