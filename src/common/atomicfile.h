// Replacing a whole file so that it is never seen half written, even after a crash or a
// power loss: the settings file, the head of a run's journal and a merged CSV are written
// this way.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lumio {

// Permissions for a file the program creates: what the process's umask allows.
mode_t NewFileMode();

// Writes a file piece by piece under a name of its own beside `file`, then puts it in
// `file`'s place whole. Until Commit() `file` is untouched; a writer that does not commit
// removes its temporary file.
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter() { Abort(); }
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file: a fresh name, created exclusively and never through a
    // symbolic link someone placed there. `existing` (the old file's status, if any) gives
    // the new file its owner and permissions. Returns 0 or the errno.
    int Open(const std::filesystem::path& file, const std::optional<struct stat>& existing = std::nullopt);
    // Returns 0, or the errno of the first write that failed (every later call gives it too).
    int Write(std::string_view bytes);
    // Flushes the file to disk, renames it over `file` and flushes the folder. Returns 0,
    // or the errno of the step that failed (`file` is then untouched and the temporary
    // file removed).
    int Commit();
    // Removes the temporary file; `file` is untouched.
    void Abort();

private:
    int Flush();

    std::filesystem::path file_;
    std::filesystem::path temp_;
    std::optional<struct stat> existing_;
    std::string buffer_;
    int fd_ = -1;
    int error_ = 0;
};

// Writes `text` beside `file` under another name, flushes it to disk, renames it over
// `file` and flushes the folder. `existing` (the old file's status, if any) gives the new
// file its owner and permissions. Returns 0, or the errno of the step that failed (the
// old file is then untouched and no temporary file is left).
int ReplaceFileAtomically(const std::filesystem::path& file, const std::string& text,
                          const std::optional<struct stat>& existing = std::nullopt);

} // namespace lumio
