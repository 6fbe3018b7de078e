#include "lastrun.h"

#include "common/atomicfile.h"
#include "reportpage.h"
#include "runjournal.h"

#include <fstream>

namespace lumio {

std::filesystem::path LastRunRecordFor(const std::filesystem::path& settingsFile)
{
    std::filesystem::path path = settingsFile;
    path += ".lastrun";
    return path;
}

bool RecordLastRun(const std::filesystem::path& settingsFile, const std::filesystem::path& output)
{
    return ReplaceFileAtomically(LastRunRecordFor(settingsFile), std::filesystem::absolute(output).string() + "\n")
        == 0;
}

std::optional<std::filesystem::path> LastRunOutput(const std::filesystem::path& settingsFile)
{
    std::ifstream in(LastRunRecordFor(settingsFile), std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line) || line.empty())
        return std::nullopt;
    return std::filesystem::path(line);
}

std::filesystem::path LastRunFolder(const std::filesystem::path& settingsFile)
{
    const std::optional<std::filesystem::path> output = LastRunOutput(settingsFile);
    if (!output)
        return {};
    std::error_code error;
    std::filesystem::path folder = output->parent_path();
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
    if (!std::filesystem::is_regular_file(JournalPathFor(output), error))
        return std::nullopt;
    return output;
}

bool ForgetLastRun(const std::filesystem::path& settingsFile)
{
    std::error_code error;
    std::filesystem::remove(LastRunRecordFor(settingsFile), error);
    return !error;
}

} // namespace lumio
