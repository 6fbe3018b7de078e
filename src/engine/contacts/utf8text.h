// UTF-8 checks for page text: whether bytes are valid UTF-8, and a repair that puts
// U+FFFD in place of every byte that is not.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lumio::contacts {

// The length of the valid UTF-8 character at the start of `text` (1 to 4), or 0 when
// it is not one: overlong forms, surrogates and values past U+10FFFF are not valid.
std::size_t Utf8CharLength(std::string_view text);

// True when the whole of `text` is valid UTF-8.
bool IsValidUtf8(std::string_view text);

// True when `text` is valid UTF-8 apart from a character cut short at its very end
// (a body stopped at a size limit).
bool IsValidUtf8ButTail(std::string_view text);

// `text` with each byte that does not start a valid character replaced by U+FFFD.
std::string RepairUtf8(std::string_view text);

// The longest prefix of valid UTF-8 `text` that is at most `limit` bytes long, never
// cutting a character.
std::string_view Utf8Prefix(std::string_view text, std::size_t limit);

} // namespace lumio::contacts
