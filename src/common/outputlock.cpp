#include "common/outputlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lumio {

LockOutcome OutputLock::Acquire(const std::filesystem::path& file, bool create)
{
    Release();
    fd_ = ::open(file.c_str(), O_WRONLY | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
    if (fd_ < 0) {
        error_ = errno;
        return LockOutcome::NotOpened;
    }
    int result;
    do {
        result = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return LockOutcome::Locked;
    error_ = errno;
    ::close(fd_);
    fd_ = -1;
    return error_ == EWOULDBLOCK ? LockOutcome::HeldByAnother : LockOutcome::Failed;
}

void OutputLock::Release()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

std::string LockProblemMessage(LockOutcome outcome, int error, const std::filesystem::path& file)
{
    switch (outcome) {
    case LockOutcome::Locked:
        return {};
    case LockOutcome::HeldByAnother:
        return "出力ファイルは別の取得処理が書き込み中です。\n" + file.string();
    case LockOutcome::NotOpened:
        return "出力ファイルを開けませんでした（" + std::string(std::strerror(error)) + "）。\n" + file.string();
    case LockOutcome::Failed:
        break;
    }
    // Without a lock two runs could write one file unseen: the run does not start.
    return "出力ファイルをロックできませんでした（" + std::string(std::strerror(error))
         + "）。ネットワーク上のファイルシステムでは、ほかの取得処理と書き込みが重ならないことを確認できません。\n"
         + file.string();
}

} // namespace lumio
