#include "platform/single_instance.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace lumio {

std::filesystem::path SingleInstanceLockPath(std::string_view name)
{
    const std::string fileName(name);
    if (const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR"); runtimeDir && *runtimeDir) {
        std::error_code ec;
        if (std::filesystem::is_directory(runtimeDir, ec))
            return std::filesystem::path(runtimeDir) / (fileName + ".lock");
    }
    return std::filesystem::path("/tmp") / (fileName + "-" + std::to_string(::getuid()) + ".lock");
}

SingleInstanceLock::SingleInstanceLock(const std::filesystem::path& lockFile)
{
    // O_NOFOLLOW: in the shared /tmp fallback a planted symlink must not redirect us.
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

SingleInstanceLock::~SingleInstanceLock()
{
    if (fd_ >= 0)
        ::close(fd_); // closing the last descriptor releases the flock
}

} // namespace lumio
