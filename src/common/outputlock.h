// An exclusive lock on a file a run writes, so that two runs (the window's, the runner's,
// a merge) never write one file at once. The kernel releases it when the process ends,
// even after a crash.
#pragma once

#include <filesystem>
#include <string>

namespace lumio {

enum class LockOutcome {
    Locked,        // the lock is held by this object
    HeldByAnother, // another run holds it
    NotOpened,     // the file could not be opened (or does not exist and was not to be made)
    Failed,        // the file system refused the lock itself (a network file system, ...)
};

class OutputLock {
public:
    OutputLock() = default;
    ~OutputLock() { Release(); }
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;

    // Opens `file` for writing without truncating it (creating it when `create`) and
    // takes the lock without waiting. Nothing of the file's contents changes.
    LockOutcome Acquire(const std::filesystem::path& file, bool create);
    void Release();

    // The open descriptor while the lock is held, else -1.
    int Descriptor() const { return fd_; }
    // The errno of the last Acquire that did not lock.
    int Error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

// The message for `outcome` of locking `file` (Japanese, UTF-8); empty for Locked.
std::string LockProblemMessage(LockOutcome outcome, int error, const std::filesystem::path& file);

} // namespace lumio
