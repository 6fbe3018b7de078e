/*
 * Keeps the ".lastrun" record beside a settings file and answers questions about the run it names.
 * Each query reads the record again through LastRunOutput, then checks the file system for what it
 * needs: the output's folder, the report page beside the output, or the journal whose presence
 * marks a run that did not end complete.
 */
#include "engine/journal/lastrun.h"

#include "engine/journal/lastrecord.h"
#include "engine/journal/runjournal.h"
#include "engine/model/besidenames.h"

namespace lumio {

std::filesystem::path LastRunRecordFor(const std::filesystem::path& settingsFile)
{
    return LastRecordFor(settingsFile, ".lastrun");
}

bool RecordLastRun(const std::filesystem::path& settingsFile, const std::filesystem::path& output)
{
    return WriteLastRecord(LastRunRecordFor(settingsFile), output);
}

std::optional<std::filesystem::path> LastRunOutput(const std::filesystem::path& settingsFile)
{
    return ReadLastRecord(LastRunRecordFor(settingsFile));
}

std::filesystem::path LastRunFolder(const std::filesystem::path& settingsFile)
{
    const std::optional<std::filesystem::path> output = LastRunOutput(settingsFile);
    if (!output)
        return {};
    std::error_code error;
    std::filesystem::path folder = output->parent_path();
    // An error from is_directory counts as no folder, so a folder that vanished or cannot be
    // checked gives an empty path.
    return std::filesystem::is_directory(folder, error) ? folder : std::filesystem::path{};
}

std::optional<std::filesystem::path> LastRunReportPage(const std::filesystem::path& settingsFile)
{
    const std::optional<std::filesystem::path> output = LastRunOutput(settingsFile);
    if (!output)
        return std::nullopt;
    std::filesystem::path page = ReportPagePathFor(*output);
    std::error_code error;
    if (!std::filesystem::is_regular_file(page, error))
        return std::nullopt;
    return page;
}

std::optional<std::filesystem::path> InterruptedLastRun(const std::filesystem::path& settingsFile)
{
    const std::optional<std::filesystem::path> recorded = LastRunOutput(settingsFile);
    if (!recorded)
        return std::nullopt;
    const std::filesystem::path& output = *recorded;
    std::error_code error;
    // Only the journal decides: a run that ended complete removes its journal, while the output
    // file can be there either way.
    if (!std::filesystem::is_regular_file(JournalPathFor(output), error))
        return std::nullopt;
    return output;
}

bool ForgetLastRun(const std::filesystem::path& settingsFile)
{
    return ForgetLastRecord(LastRunRecordFor(settingsFile));
}

} // namespace lumio
