// A fresh folder for one test, removed with everything in it at the end.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lumio::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The whole content of `file` as bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& file);
// Replaces `file` with exactly `bytes`; throws when it cannot.
void WriteFileBytes(const std::filesystem::path& file, std::string_view bytes);

} // namespace lumio::test
