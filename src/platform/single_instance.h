// Makes sure only one copy of the program runs for a user: an exclusive flock on a
// lock file in the user's runtime folder, held for the life of the process. The kernel
// drops the lock when the process ends, also after a crash, so no stale lock remains.
#pragma once

#include <filesystem>
#include <string_view>

namespace lumio {

// Where the lock named `name` lives: $XDG_RUNTIME_DIR/<name>.lock, or, without a usable
// runtime folder, /tmp/<name>-<uid>.lock so that users do not lock each other out.
std::filesystem::path SingleInstanceLockPath(std::string_view name);

class SingleInstanceLock {
public:
    // Tries to take the lock at once; never waits for another copy.
    explicit SingleInstanceLock(const std::filesystem::path& lockFile);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // False when another process holds the lock or the lock file could not be opened.
    bool IsHeld() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace lumio
