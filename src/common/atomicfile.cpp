#include "common/atomicfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <random>

namespace lumio {
namespace {

// Below this the writes are gathered, so a file of many short records takes few calls.
constexpr std::size_t kBufferBytes = 1 << 16;
constexpr int kNameTries = 100;

std::filesystem::path FolderOf(const std::filesystem::path& file)
{
    return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

std::string RandomSuffix(std::mt19937& random)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kLetters) - 2);
    std::string suffix(6, 'X');
    for (char& c : suffix)
        c = kLetters[pick(random)];
    return suffix;
}

} // namespace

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

int AtomicFileWriter::Open(const std::filesystem::path& file, const std::optional<struct stat>& existing)
{
    Abort();
    file_ = file;
    existing_ = existing;
    error_ = 0;
    std::mt19937 random{std::random_device{}()};
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        const std::filesystem::path temp =
            FolderOf(file) / ("." + file.filename().string() + "." + RandomSuffix(random));
        // O_EXCL with O_NOFOLLOW: a name that exists, a symbolic link included, is never
        // opened; another name is tried.
        fd_ = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            temp_ = temp;
            return 0;
        }
        if (errno != EEXIST)
            return error_ = errno;
    }
    return error_ = EEXIST;
}

int AtomicFileWriter::Flush()
{
    std::string_view left = buffer_;
    while (error_ == 0 && !left.empty()) {
        const ssize_t written = ::write(fd_, left.data(), left.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            error_ = written < 0 ? errno : ENOSPC;
        else
            left.remove_prefix(static_cast<std::size_t>(written));
    }
    buffer_.clear();
    return error_;
}

int AtomicFileWriter::Write(std::string_view bytes)
{
    if (fd_ < 0)
        return error_ != 0 ? error_ : EBADF;
    if (error_ != 0)
        return error_;
    buffer_.append(bytes);
    return buffer_.size() >= kBufferBytes ? Flush() : 0;
}

int AtomicFileWriter::Commit()
{
    if (fd_ < 0)
        return error_ != 0 ? error_ : EBADF;
    const auto fail = [&](int error) {
        Abort();
        error_ = error;
        return error;
    };
    if (const int error = Flush())
        return fail(error);
    if (existing_) {
        // Owner may stay unchanged only for a privileged process; that is fine.
        [[maybe_unused]] int ignored = ::fchown(fd_, existing_->st_uid, existing_->st_gid);
    }
    if (::fchmod(fd_, existing_ ? (existing_->st_mode & 07777) : NewFileMode()) != 0 || ::fsync(fd_) != 0)
        return fail(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 || ::rename(temp_.c_str(), file_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp_.c_str());
        temp_.clear();
        error_ = error;
        return error;
    }
    temp_.clear();
    const int folderFd = ::open(FolderOf(file_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return 0;
}

void AtomicFileWriter::Abort()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    buffer_.clear();
}

int ReplaceFileAtomically(const std::filesystem::path& file, const std::string& text,
                          const std::optional<struct stat>& existing)
{
    AtomicFileWriter writer;
    if (const int error = writer.Open(file, existing))
        return error;
    if (const int error = writer.Write(text))
        return error;
    return writer.Commit();
}

} // namespace lumio
