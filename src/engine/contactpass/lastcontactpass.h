// The record of the last contact pass the window started, so that its next start can offer
// to continue that pass when it was stopped or the window closed before it ended.
#pragma once

#include <filesystem>
#include <optional>

namespace lumio {

// The file beside `settingsFile` that names the input (the harvest CSV) of the last pass
// started with these settings ("<settings>.lastcontacts").
std::filesystem::path LastContactPassRecordFor(const std::filesystem::path& settingsFile);
// Records `input` as the last pass's input. False when it cannot be written, or when its
// name holds a line end (the record is one line).
bool RecordLastContactPass(const std::filesystem::path& settingsFile, const std::filesystem::path& input);
// The input of the last pass whose journal (beside the pass's output) is still there; none
// otherwise.
std::optional<std::filesystem::path> InterruptedLastContactPass(const std::filesystem::path& settingsFile);
// Removes the record, so that no start offers that pass again; its journal stays (starting
// the pass again on the same input still continues it). False when a record stays.
bool ForgetLastContactPass(const std::filesystem::path& settingsFile);

} // namespace lumio
