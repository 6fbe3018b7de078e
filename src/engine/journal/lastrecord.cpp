/*
 * Writes, reads and removes a one-line record naming a file by its absolute path. WriteLastRecord
 * replaces the record whole through ReplaceFileAtomically, and ReadLastRecord takes its first line
 * back as a path.
 */
#include "engine/journal/lastrecord.h"

#include "common/atomicfile.h"

#include <fstream>
#include <string>

namespace lumio {

std::filesystem::path LastRecordFor(const std::filesystem::path& settingsFile, std::string_view suffix)
{
    std::filesystem::path path = settingsFile;
    path += suffix;
    return path;
}

bool WriteLastRecord(const std::filesystem::path& record, const std::filesystem::path& file)
{
    std::error_code error;
    const std::string line = std::filesystem::absolute(file, error).string();
    // A name with CR or LF would read back as a shorter, different path, so it is refused before
    // the record is touched.
    if (error || line.empty() || line.find_first_of("\r\n") != std::string::npos)
        return false;
    return ReplaceFileAtomically(record, line + "\n") == 0;
}

std::optional<std::filesystem::path> ReadLastRecord(const std::filesystem::path& record)
{
    std::ifstream in(record, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line) || line.empty())
        return std::nullopt;
    return std::filesystem::path(line);
}

bool ForgetLastRecord(const std::filesystem::path& record)
{
    std::error_code error;
    std::filesystem::remove(record, error);
    return !error;
}

} // namespace lumio
