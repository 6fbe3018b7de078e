// The saved selection of the settings file, turned into a run as the window would start it.
#pragma once

#include "engine/harvestjob.h"
#include "refdb/refdb.h"

#include <filesystem>
#include <stdexcept>
#include <string>

namespace lumio {

// A selection that cannot run; the message (UTF-8, Japanese) says why.
class RunnerConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads "[Config]" of `iniFile` with the window's restore rules (Area, SelArea, Category,
// Sort, Option1, Option2; an empty SelArea ticks every entry, an empty Category none; only ticked
// small categories count) and builds the job for `outputFile`.
// Throws RunnerConfigError when nothing is ticked, RefDbError on a database failure.
HarvestJob LoadSavedJob(const std::filesystem::path& iniFile, RefDatabase& database,
                        const std::filesystem::path& outputFile);

} // namespace lumio
