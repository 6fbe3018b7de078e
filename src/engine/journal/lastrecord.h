// The one-line records beside the settings file that name the file of the last run and of
// the last contact pass the window started (lastrun.h, lastcontactpass.h): one writer and
// one reader for both, so that they keep one rule for a name the record cannot hold.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace lumio {

// `settingsFile` with `suffix` appended ("<settings>.lastrun", "<settings>.lastcontacts").
std::filesystem::path LastRecordFor(const std::filesystem::path& settingsFile, std::string_view suffix);
// Puts `file`, made absolute, in the record as its one line. False when it cannot be
// written, or when the name holds a line break: read back it would name another file, so
// it is not recorded and the record stays as it was.
bool WriteLastRecord(const std::filesystem::path& record, const std::filesystem::path& file);
// The file the record names; none without a record or with an empty one.
std::optional<std::filesystem::path> ReadLastRecord(const std::filesystem::path& record);
// Removes the record. False when a record is there and stays.
bool ForgetLastRecord(const std::filesystem::path& record);

} // namespace lumio
