// Private to the engine. The line format of a part's identity, shared by its readers
// and writers: each line's words separated by one blank and followed by a checksum.
#pragma once

#include "engine/account/coverageaccount.h"
#include "engine/parts/partidentity.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumio::part_text {

// The longest place id an identity holds.
inline constexpr std::size_t kMostPlaceIdBytes = 256;

std::string Hex16(std::uint64_t value);
// "<payload> <checksum of payload>\n"
std::string Line(const std::string& payload);
[[noreturn]] void Damaged(const char* why);
bool IsLowerHex(std::string_view text);

template <typename Number>
bool ToNumber(std::string_view text, Number& value, int base = 10)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return !text.empty() && error == std::errc{} && end == text.data() + text.size();
}

// The words of the next line of `text`, whose checksum must hold.
std::vector<std::string_view> NextFields(std::string_view& text);
// The line's words are `key` and `count - 1` more.
void Expect(const std::vector<std::string_view>& fields, std::string_view key, std::size_t count);

// Any bytes as lower-case hexadecimal, so that any text is one word, and back (false
// when `hex` is not such a text).
std::string HexBytes(std::string_view bytes);
bool FromHexBytes(std::string_view hex, std::string& bytes);

// The lists of an identity: the places listed, the coverage of each pair ended.
std::string PlacesText(const std::vector<std::string>& places);
std::vector<std::string> ParsePlaces(std::string_view& text);
std::string CoverageText(const std::vector<CoveredPair>& pairs);
std::vector<CoveredPair> ParseCoverage(std::string_view& text);

} // namespace lumio::part_text
