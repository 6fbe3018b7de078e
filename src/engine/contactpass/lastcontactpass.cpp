#include "lastcontactpass.h"

#include "common/atomicfile.h"
#include "contactjournal.h"
#include "contactoutput.h"

#include <fstream>
#include <string>

namespace lumio {

std::filesystem::path LastContactPassRecordFor(const std::filesystem::path& settingsFile)
{
    std::filesystem::path path = settingsFile;
    path += ".lastcontacts";
    return path;
}

bool RecordLastContactPass(const std::filesystem::path& settingsFile, const std::filesystem::path& input)
{
    std::error_code error;
    const std::string line = std::filesystem::absolute(input, error).string();
    if (error || line.empty() || line.find_first_of("\r\n") != std::string::npos)
        return false;
    return ReplaceFileAtomically(LastContactPassRecordFor(settingsFile), line + "\n") == 0;
}

std::optional<std::filesystem::path> InterruptedLastContactPass(const std::filesystem::path& settingsFile)
{
    std::ifstream in(LastContactPassRecordFor(settingsFile), std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line) || line.empty())
        return std::nullopt;
    std::error_code error;
    if (!std::filesystem::is_regular_file(ContactJournalPath(ContactOutputPath(line)), error))
        return std::nullopt;
    return std::filesystem::path(line);
}

bool ForgetLastContactPass(const std::filesystem::path& settingsFile)
{
    std::error_code error;
    std::filesystem::remove(LastContactPassRecordFor(settingsFile), error);
    return !error;
}

} // namespace lumio
