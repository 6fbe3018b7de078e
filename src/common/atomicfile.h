// Replacing a whole file so that it is never seen half written, even after a crash or a
// power loss: the settings file and the head of a run's journal are written this way.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

namespace lumio {

// Permissions for a file the program creates: what the process's umask allows.
mode_t NewFileMode();

// Writes `text` beside `file` under another name, flushes it to disk, renames it over
// `file` and flushes the folder. `existing` (the old file's status, if any) gives the new
// file its owner and permissions. Returns 0, or the errno of the step that failed (the
// old file is then untouched and no temporary file is left).
int ReplaceFileAtomically(const std::filesystem::path& file, const std::string& text,
                          const std::optional<struct stat>& existing = std::nullopt);

} // namespace lumio
