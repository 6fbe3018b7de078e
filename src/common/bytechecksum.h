// A checksum of a file's first bytes, kept as the bytes are written, so that a later
// command can prove that the file up to a length is the one a run wrote.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace lumio {

// 64-bit FNV-1a, extended byte by byte.
class ByteChecksum {
public:
    ByteChecksum() = default;
    // Goes on from the checksum of bytes already counted.
    explicit ByteChecksum(std::uint64_t value) : hash_(value) {}
    void Add(std::string_view bytes);
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

// The checksum of the first `length` bytes of `file`; none when the file cannot be read
// or is shorter.
std::optional<std::uint64_t> ChecksumOfFilePrefix(const std::filesystem::path& file, std::uint64_t length);

} // namespace lumio
