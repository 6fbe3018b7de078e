#include "common/bytechecksum.h"

#include <fstream>
#include <vector>

namespace lumio {

void ByteChecksum::Add(std::string_view bytes)
{
    for (unsigned char c : bytes) {
        hash_ ^= c;
        hash_ *= 1099511628211ull;
    }
}

std::optional<std::uint64_t> ChecksumOfFilePrefix(const std::filesystem::path& file, std::uint64_t length)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    ByteChecksum checksum;
    std::vector<char> buffer(1 << 16);
    while (length > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(length, buffer.size()));
        if (!in.read(buffer.data(), static_cast<std::streamsize>(want)))
            return std::nullopt;
        checksum.Add(std::string_view(buffer.data(), want));
        length -= want;
    }
    return checksum.Value();
}

} // namespace lumio
