#include "refdb/file_format.h"

#include "refdb/refdb.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace lumio {
namespace {

// Jet files carry their engine's name at byte 4 and the format version at 0x14.
constexpr std::size_t kNameOffset = 4;
constexpr std::string_view kJetName{"Standard Jet DB"};
constexpr std::string_view kAceName{"Standard ACE DB"};
constexpr std::size_t kVersionOffset = 0x14;
constexpr unsigned char kJet4Version = 0x01;

[[noreturn]] void ThrowFileError(const std::filesystem::path& path, int error)
{
    throw RefDbError(path.string() + ": " + std::strerror(error));
}

} // namespace

RefDbFormat DetectRefDbFormat(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        ThrowFileError(path, errno);
    std::array<char, kVersionOffset + 1> header{};
    std::size_t filled = 0;
    while (filled < header.size()) {
        const ssize_t got = ::read(fd, header.data() + filled, header.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            ThrowFileError(path, error);
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);

    if (filled < header.size())
        return RefDbFormat::Sqlite;
    const std::string_view name(header.data() + kNameOffset, kJetName.size());
    if (name == kJetName)
        return static_cast<unsigned char>(header[kVersionOffset]) == kJet4Version ? RefDbFormat::Jet4
                                                                                  : RefDbFormat::OtherJet;
    if (name == kAceName)
        return RefDbFormat::OtherJet;
    return RefDbFormat::Sqlite;
}

} // namespace lumio
