/*
 * Puts journal text on disk with a write loop followed by fsync. It checks by device and inode
 * that a path still names an open descriptor before unlinking it. A line writer stops after its
 * first failed line.
 */
#include "engine/journal/journalfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace lumio {
namespace {

// Writes all of `text` to `fd`; false when the file refused some of it.
bool WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        // An interrupted write is retried; a write of zero bytes counts as refused, so the loop
        // cannot spin without progress.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

int WriteJournalDurably(int fd, std::string_view text)
{
    // errno is cleared first, so a failed write that sets no errno is reported as EIO rather than
    // as a stale code.
    errno = 0;
    if (!WriteAll(fd, text))
        return errno != 0 ? errno : EIO;
    return ::fsync(fd) == 0 ? 0 : errno;
}

bool StillNamed(int fd, const std::filesystem::path& path)
{
    struct stat opened {};
    struct stat named {};
    // lstat rather than stat, so a symbolic link put at the path does not match the file it points
    // to.
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev
        && opened.st_ino == named.st_ino;
}

void RemoveJournalFile(int fd, const std::filesystem::path& path)
{
    if (fd >= 0 && !path.empty() && StillNamed(fd, path))
        ::unlink(path.c_str());
}

bool JournalLineWriter::Append(std::string_view line)
{
    if (!Writable())
        return false;
    if (WriteJournalDurably(fd_, line) == 0)
        return true;
    writable_ = false;
    return false;
}

} // namespace lumio
