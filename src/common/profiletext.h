// The text of a settings file in memory: finding a value and setting one, keeping every
// other byte of the file as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumio {

// The value of `key` in `section` (names compared without regard to ASCII case; the first
// matching section and key count), with blanks around it and one pair of enclosing
// quotes removed. None when the section or key is missing.
std::optional<std::string> FindProfileValue(std::string_view text, std::string_view section, std::string_view key);

// `text` with `key` of `section` set to `value`: an existing key line is replaced where it
// stands, a missing key is added after the last line of its section, a missing section is
// added at the end. New lines take the file's own line end (CR LF for a file without one).
// Names and value must already be valid (see IsValidProfileEntry).
std::string SetProfileValue(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value);

// Whether the names and value can be written without changing the file's structure: no
// line breaks or zero bytes anywhere, no "]" in the section, no "=" in the key, and
// names that are not empty or blank.
bool IsValidProfileEntry(std::string_view section, std::string_view key, std::string_view value);

} // namespace lumio
