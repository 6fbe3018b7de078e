/*
 * Refuses a run's options only when town search or local postal codes is on, and then takes its
 * problem text from the town data check of the given file.
 */
#include "engine/job/runoptionscheck.h"

#include "engine/towns/towndata.h"

namespace lumio {

bool NeedsTownData(const RunOptions& options)
{
    return options.townSearch || options.postalLocal;
}

std::string RunOptionsProblem(const RunOptions& options, const std::filesystem::path& townsFile)
{
    return NeedsTownData(options) ? TownDataProblem(townsFile) : std::string();
}

} // namespace lumio
