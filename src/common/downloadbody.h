// The target file of one download: created or truncated only when the answer arrives, and
// fed in reads of 1000 bytes, each stored up to its first zero byte, the way the program
// has always stored its downloads.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace lumio {

class DownloadBodyFile {
public:
    static constexpr std::size_t kReadSize = 1000;

    explicit DownloadBodyFile(std::filesystem::path path);
    ~DownloadBodyFile();
    DownloadBodyFile(const DownloadBodyFile&) = delete;
    DownloadBodyFile& operator=(const DownloadBodyFile&) = delete;

    // Creates or truncates the file. False when it cannot be opened for writing.
    bool Open();
    bool IsOpen() const { return fd_ >= 0; }
    // Takes body bytes as they come; every full read of 1000 bytes is stored at once.
    // False when storing failed.
    bool Append(std::string_view bytes);
    // Stores the last, short read and closes the file. False when storing failed.
    bool Finish();

private:
    bool StoreChunk();

    std::filesystem::path path_;
    int fd_ = -1;
    char chunk_[kReadSize];
    std::size_t chunkUsed_ = 0;
};

} // namespace lumio
