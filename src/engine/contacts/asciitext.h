// Small ASCII helpers the contact readers share: web text is matched without regard to the
// letter case of its ASCII part, and percent escapes and Cloudflare's codes are hex.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace lumio::contacts {

// `text` with A-Z made a-z; every other byte (UTF-8 included) kept.
std::string AsciiLower(std::string_view text);

// The value of one hex digit (either case); -1 for any other byte.
int HexDigitValue(char c);

// Whether `text` holds one of `words`.
template <std::size_t N>
bool ContainsAny(std::string_view text, const std::array<std::string_view, N>& words)
{
    for (const std::string_view word : words) {
        if (text.find(word) != std::string_view::npos)
            return true;
    }
    return false;
}

} // namespace lumio::contacts
