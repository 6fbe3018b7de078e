// SHA-256 of a file's bytes, so the build can tell a damaged copy of the town data.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lumio::mktowndb {

// The digest of `bytes` as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

// The whole file's bytes; throws std::runtime_error naming the file when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);

} // namespace lumio::mktowndb
