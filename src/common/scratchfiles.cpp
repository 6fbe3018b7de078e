#include "common/scratchfiles.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace lumio {

namespace {

// The process id of a scratch file's name, or 0 when the name is not one.
pid_t ScratchOwner(const std::string& name)
{
    constexpr std::string_view kPrefix = "tmp-";
    constexpr std::string_view kSuffix = ".dat";
    if (name.size() <= kPrefix.size() + kSuffix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0
        || name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
        return 0;
    const char* first = name.data() + kPrefix.size();
    const char* last = name.data() + name.size() - kSuffix.size();
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(first, last, pid);
    return error == std::errc{} && end == last && pid > 0 ? pid : 0;
}

} // namespace

int TouchScratchFile(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

void RemoveStaleScratchFiles(const std::filesystem::path& folder)
{
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const pid_t pid = ScratchOwner(it->path().filename().string());
        if (pid == 0 || pid == ::getpid())
            continue;
        // ESRCH: no such process. EPERM means it runs under another user: its file stays.
        if (::kill(pid, 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

std::string ErrorText(int error)
{
    return std::strerror(error);
}

} // namespace lumio
