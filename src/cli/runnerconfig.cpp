#include "runnerconfig.h"

#include "engine/savedselection.h"

namespace lumio {

HarvestJob LoadSavedJob(const std::filesystem::path& iniFile, RefDatabase& database,
                        const std::filesystem::path& outputFile)
{
    return JobFromSavedSelection(ReadSavedSelection(iniFile), database, outputFile);
}

std::filesystem::path RunHistoryFile(const RunnerOptions& options, const std::filesystem::path& iniFile,
                                     const std::filesystem::path& defaultHistory)
{
    if (options.noHistory)
        return {};
    if (options.historyFile)
        return std::filesystem::absolute(*options.historyFile);
    return ReadSavedSelection(iniFile).recordHistory ? defaultHistory : std::filesystem::path{};
}

} // namespace lumio
