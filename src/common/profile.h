// Private-profile (".ini") reader and writer with the usual Windows semantics:
// section and key names match without regard to ASCII case, everything else in the
// file (other sections, keys, comments, order) stays as it was.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace lumio {

class ProfileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a value; at most `bufferSize - 1` bytes of it arrive. Returns `defaultValue`
// when the file, section or key is missing.
std::string ReadProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                              std::string_view defaultValue, std::size_t bufferSize = 2048);

// Reads a decimal integer (optional sign, blanks around it ignored); a value that is
// missing or not a whole number gives `defaultValue`.
int ReadProfileInt(const std::filesystem::path& file, std::string_view section, std::string_view key, int defaultValue);

// Replaces or adds `key` in `section` (adding the section at the end when missing) and
// writes the file at once, atomically (a crash or a full disk never leaves it half
// written). Throws ProfileError naming the file (message in UTF-8) when it cannot be
// written, including a file without write permission, and when a name or the value would
// change the file's structure (a line break, "=" in the key, "]" in the section).
void WriteProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                        std::string_view value);

} // namespace lumio
