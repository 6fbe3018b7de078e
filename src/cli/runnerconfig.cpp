#include "runnerconfig.h"

#include "engine/savedselection.h"

namespace lumio {

HarvestJob LoadSavedJob(const std::filesystem::path& iniFile, RefDatabase& database,
                        const std::filesystem::path& outputFile)
{
    return JobFromSavedSelection(ReadSavedSelection(iniFile), database, outputFile);
}

} // namespace lumio
