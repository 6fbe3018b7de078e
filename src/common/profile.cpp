#include "common/profile.h"

#include "common/atomicfile.h"
#include "common/profiletext.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

namespace lumio {
namespace {

// The file's bytes; none when it is missing or cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return text;
}

[[noreturn]] void ThrowWriteError(const std::filesystem::path& file, int error)
{
    throw ProfileError("設定ファイル " + file.string() + " に書き込めません: " + std::system_category().message(error));
}

} // namespace

std::string ReadProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                              std::string_view defaultValue, std::size_t bufferSize)
{
    std::optional<std::string> text = ReadWholeFile(file);
    std::optional<std::string> value = text ? FindProfileValue(*text, section, key) : std::nullopt;
    std::string result = value ? std::move(*value) : std::string(defaultValue);
    result.resize(std::min(result.size(), bufferSize > 0 ? bufferSize - 1 : 0));
    return result;
}

int ReadProfileInt(const std::filesystem::path& file, std::string_view section, std::string_view key, int defaultValue)
{
    std::string text = ReadProfileString(file, section, key, {});
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (digits.empty() || digits.front() == '-')
            return defaultValue;
    }
    int value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return defaultValue;
    return value;
}

void WriteProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                        std::string_view value)
{
    if (!IsValidProfileEntry(section, key, value))
        throw ProfileError("設定ファイル " + file.string() + " に書き込めない値です: [" + std::string(section) + "] "
                           + std::string(key));

    // Edit the file a link points to, not the link.
    std::filesystem::path target = file;
    struct stat linkInfo {};
    if (::lstat(file.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode)) {
        std::error_code linkError;
        target = std::filesystem::canonical(file, linkError);
        if (linkError)
            ThrowWriteError(file, linkError.value());
    }

    std::optional<struct stat> existing;
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            ThrowWriteError(file, EISDIR);
        // A file without any write permission is read-only, for a privileged process too.
        if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            ThrowWriteError(file, EACCES);
        if (::access(target.c_str(), W_OK) != 0)
            ThrowWriteError(file, errno);
        existing = info;
    } else if (errno != ENOENT) {
        ThrowWriteError(file, errno);
    }

    std::string text;
    if (existing) {
        std::optional<std::string> current = ReadWholeFile(target);
        if (!current)
            ThrowWriteError(file, EIO);
        text = std::move(*current);
    }
    if (const int error = ReplaceFileAtomically(target, SetProfileValue(text, section, key, value), existing))
        ThrowWriteError(file, error);
}

} // namespace lumio
