// Whether a run's options can run here: the one rule both front ends present, each in its
// own words for its own controls.
#pragma once

#include "engine/job/runoptions.h"

#include <filesystem>
#include <string>

namespace lumio {

// The options that read the town data: the town-by-town search and the local postal codes.
bool NeedsTownData(const RunOptions& options);

// Why `options` cannot run with the town data at `townsFile` (UTF-8, Japanese, naming the
// file); empty when they can: neither option is on, or the file is a town file this
// version reads. A run refused so has touched no file and sent no request.
std::string RunOptionsProblem(const RunOptions& options, const std::filesystem::path& townsFile);

} // namespace lumio
