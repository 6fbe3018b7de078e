#include "common/downloadbody.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace lumio {

DownloadBodyFile::DownloadBodyFile(std::filesystem::path path) : path_(std::move(path))
{
}

DownloadBodyFile::~DownloadBodyFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool DownloadBodyFile::Open()
{
    if (fd_ < 0)
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return fd_ >= 0;
}

bool DownloadBodyFile::StoreChunk()
{
    // A read is stored up to its first zero byte; the rest of that read is dropped.
    const void* zero = std::memchr(chunk_, 0, chunkUsed_);
    std::size_t length = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - chunk_) : chunkUsed_;
    chunkUsed_ = 0;
    const char* data = chunk_;
    while (length > 0) {
        ssize_t written = ::write(fd_, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

bool DownloadBodyFile::Append(std::string_view bytes)
{
    if (fd_ < 0)
        return false;
    while (!bytes.empty()) {
        std::size_t take = std::min(bytes.size(), kReadSize - chunkUsed_);
        std::memcpy(chunk_ + chunkUsed_, bytes.data(), take);
        chunkUsed_ += take;
        bytes.remove_prefix(take);
        if (chunkUsed_ == kReadSize && !StoreChunk())
            return false;
    }
    return true;
}

bool DownloadBodyFile::Finish()
{
    if (fd_ < 0)
        return false;
    bool stored = chunkUsed_ == 0 || StoreChunk();
    bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return stored && closed;
}

} // namespace lumio
