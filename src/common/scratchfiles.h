// The scratch files of runs ("tmp-<pid>.dat"): each run's own, made before its first
// request, and those that runs killed before their end left behind.
#pragma once

#include <filesystem>
#include <string>

namespace lumio {

// Creates `file` (empty) if it is not there. 0, or the errno of the failure.
int TouchScratchFile(const std::filesystem::path& file);

// Removes the scratch files in `folder` whose process no longer exists. A process of
// another user that still runs keeps its file.
void RemoveStaleScratchFiles(const std::filesystem::path& folder);

// The system's text for `error` (errno).
std::string ErrorText(int error);

} // namespace lumio
