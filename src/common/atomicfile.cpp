#include "atomicfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

namespace lumio {

// Permissions for a file the program creates: what the process's umask allows.
mode_t NewFileMode()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(0666 & ~std::stoul(line.substr(6), nullptr, 8));
    }
    return 0644;
}

// Replaces `file` by a file holding `text`: written beside it under another name, then
// renamed over it, so the file is never seen half written.
int ReplaceFileAtomically(const std::filesystem::path& file, const std::string& text,
                          const std::optional<struct stat>& existing)
{
    std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    std::string tempName = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;

    auto fail = [&](int error) {
        ::close(fd);
        ::unlink(tempName.c_str());
        return error;
    };
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return fail(written < 0 ? errno : ENOSPC);
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (existing) {
        // Owner may stay unchanged only for a privileged process; that is fine.
        [[maybe_unused]] int ignored = ::fchown(fd, existing->st_uid, existing->st_gid);
    }
    if (::fchmod(fd, existing ? (existing->st_mode & 07777) : NewFileMode()) != 0 || ::fsync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(tempName.c_str());
        return error;
    }
    if (::rename(tempName.c_str(), file.c_str()) != 0) {
        int error = errno;
        ::unlink(tempName.c_str());
        return error;
    }
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return 0;
}

} // namespace lumio
