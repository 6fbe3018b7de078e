#include "engine/contactpass/contactjournallock.h"

#include "common/atomicfile.h"
#include "common/scratchfiles.h"
#include "engine/journal/journalfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace lumio {
namespace {

// A pass that lost the race for a replaced journal tries the new one; more rounds than this
// mean passes that keep starting and ending, which is refused like a held lock.
constexpr int kLockRounds = 8;

constexpr int kOpenFlags = O_RDWR | O_APPEND | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;

// Locks `fd` without waiting; 0 or the errno.
int LockNow(int fd)
{
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

void FlushFolderOf(const std::string& path)
{
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty())
        folder = ".";
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace

ContactJournalLock::ContactJournalLock(ContactJournalLock&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), error_(other.error_)
{
}

ContactJournalLock& ContactJournalLock::operator=(ContactJournalLock&& other) noexcept
{
    if (this != &other) {
        Release();
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
        error_ = other.error_;
    }
    return *this;
}

LockOutcome ContactJournalLock::Acquire(const std::string& path)
{
    Release();
    path_ = path;
    for (int round = 0; round < kLockRounds; ++round) {
        const int fd = ::open(path.c_str(), kOpenFlags);
        if (fd < 0) {
            error_ = errno;
            return error_ == ENOENT ? LockOutcome::Locked : LockOutcome::NotOpened;
        }
        if (const int error = LockNow(fd); error != 0) {
            ::close(fd);
            error_ = error;
            return error == EWOULDBLOCK ? LockOutcome::HeldByAnother : LockOutcome::Failed;
        }
        // A pass that ended or replaced its journal while this one waited to lock it
        // leaves a lock on a file no longer there.
        if (StillNamed(fd, path)) {
            fd_ = fd;
            return LockOutcome::Locked;
        }
        ::close(fd);
    }
    error_ = EWOULDBLOCK;
    return LockOutcome::HeldByAnother;
}

int ContactJournalLock::Begin(const std::string& text)
{
    if (fd_ < 0) {
        // No journal: made here, locked at once. A pass that found this name first and
        // locked it owns it; this one then gives way.
        const int fd = ::open(path_.c_str(), kOpenFlags | O_CREAT | O_EXCL, NewFileMode());
        if (fd < 0)
            return errno == EEXIST ? EWOULDBLOCK : errno;
        if (const int error = LockNow(fd); error != 0 || !StillNamed(fd, path_)) {
            ::close(fd);
            return error == 0 || error == EWOULDBLOCK ? EWOULDBLOCK : error;
        }
        fd_ = fd;
        if (const int error = WriteJournalDurably(fd_, text); error != 0)
            return error;
        FlushFolderOf(path_);
        return 0;
    }
    // A journal with records: the new one is written under a name of its own and locked
    // before it takes the journal's name, so the name is never without its lock.
    std::string temp = path_ + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::fchmod(fd, NewFileMode());
    int error = LockNow(fd);
    if (error == 0)
        error = WriteJournalDurably(fd, text);
    if (error == 0 && ::rename(temp.c_str(), path_.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        ::close(fd);
        return error;
    }
    FlushFolderOf(path_);
    ::close(fd_);
    fd_ = fd;
    return 0;
}

bool ContactJournalLock::Empty() const
{
    struct stat status {};
    return fd_ >= 0 && ::fstat(fd_, &status) == 0 && status.st_size == 0;
}

void ContactJournalLock::RemoveJournal()
{
    RemoveJournalFile(fd_, path_);
    Release();
}

void ContactJournalLock::Release()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

std::string ContactLockProblemMessage(LockOutcome outcome, int error, const std::string& output,
                                      const std::string& journal)
{
    switch (outcome) {
    case LockOutcome::Locked:
        return {};
    case LockOutcome::HeldByAnother:
        return "この CSV の連絡先は別の処理が取得中です。\n" + output;
    case LockOutcome::NotOpened:
        return "途中経過の記録 " + journal + " を開けません（" + ErrorText(error) + "）";
    case LockOutcome::Failed:
        break;
    }
    // Without a lock two passes could write one file unseen: the pass does not start.
    return "途中経過の記録 " + journal + " をロックできません（" + ErrorText(error)
         + "）。ネットワーク上のファイルシステムでは、ほかの取得処理と書き込みが重ならないことを確認できません。";
}

} // namespace lumio
