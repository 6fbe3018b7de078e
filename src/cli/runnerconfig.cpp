#include "cli/runnerconfig.h"

#include "engine/job/savedselection.h"

namespace lumio {

HarvestJob LoadSavedJob(const std::filesystem::path& iniFile, RefDatabase& database,
                        const std::filesystem::path& outputFile)
{
    return JobFromSavedSelection(ReadSavedSelection(iniFile), database, outputFile);
}

void ApplyOptionFlags(const RunnerOptions& flags, RunOptions& options)
{
    if (flags.uniqueRows)
        options.uniqueRows = true;
    if (flags.newOnly)
        options.newOnly = *flags.newOnly;
    if (flags.deepSearch)
        options.deepSearch = *flags.deepSearch;
    if (flags.townSearch)
        options.townSearch = *flags.townSearch;
    if (flags.postalLocal)
        options.postalLocal = *flags.postalLocal;
    if (flags.noHistory) {
        options.recordHistory = false;
        options.historyFile.clear();
    } else if (flags.historyFile) {
        options.recordHistory = true;
        options.historyFile = *flags.historyFile;
    }
    if (flags.withContacts)
        options.contacts = *flags.withContacts;
    options.reportPage = !flags.noReportPage;
}

RunOptions RunnerRunOptions(const RunnerOptions& flags, const std::filesystem::path& iniFile)
{
    const SavedSelection saved = ReadSavedSelection(iniFile);
    RunOptions options = saved;
    if (flags.SelectionOnCommandLine()) {
        options = RunOptions{};
        options.recordHistory = saved.recordHistory;
        options.contacts = saved.contacts;
    }
    ApplyOptionFlags(flags, options);
    return options;
}

std::filesystem::path RunHistoryFile(const RunnerOptions& options, const std::filesystem::path& iniFile,
                                     const std::filesystem::path& defaultHistory)
{
    return HistoryFileOf(RunnerRunOptions(options, iniFile), defaultHistory);
}

} // namespace lumio
