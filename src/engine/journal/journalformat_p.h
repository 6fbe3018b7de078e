// Private to the engine. The line format of a run's journal, shared by its writer and its reader: every line is
// a payload, a blank and the payload's 16-digit checksum, and ends in a line feed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumio::journal_format {

inline constexpr std::string_view kMagic = "lumiomap-journal";
inline constexpr int kFormat = 2;

std::uint64_t Checksum(std::string_view text);
// Bytes as lower-case hex digits ("-" for none), and back; false for anything else.
std::string Hex(std::string_view bytes);
bool FromHex(std::string_view hex, std::string& bytes);
// `payload` as one whole line with its checksum.
std::string Line(const std::string& payload);
// The blank-separated fields of one line whose checksum holds; none otherwise.
std::optional<std::vector<std::string>> Fields(std::string_view line);

} // namespace lumio::journal_format
