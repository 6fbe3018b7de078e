/*
 * Rewrites each file path in the options through NormalPath. The options are taken and returned by
 * value, so the caller's copy stays as given.
 */
#include "cli/normaloptions.h"

#include "common/normalpath.h"

namespace lumio {
namespace {

// An absent optional file stays absent rather than becoming a normalised empty path.
void Normalise(std::optional<std::filesystem::path>& file)
{
    if (file)
        file = NormalPath(*file);
}

} // namespace

RunnerOptions WithNormalPaths(RunnerOptions options)
{
    options.outputFile = NormalPath(options.outputFile);
    for (std::filesystem::path& part : options.mergeParts)
        part = NormalPath(part);
    // contactsInput is a plain path and is normalised even when --contacts was not given.
    options.contactsInput = NormalPath(options.contactsInput);
    Normalise(options.accountFile);
    Normalise(options.historyFile);
    Normalise(options.settingsFile);
    return options;
}

} // namespace lumio
