/*
 * Frames journal lines. Line appends a blank and the payload's checksum as exactly 16 zero-padded
 * lower-case hex digits. Fields splits at the last blank, checks those digits against the payload
 * and returns the payload's blank-separated words. Hex and FromHex carry byte texts through that
 * blank-separated form, with "-" for no bytes, so an empty text still fills one field.
 */
#include "engine/journal/journalformat_p.h"

#include "common/bytechecksum.h"

#include <charconv>
#include <sstream>

namespace lumio::journal_format {

std::uint64_t Checksum(std::string_view text)
{
    ByteChecksum checksum;
    checksum.Add(text);
    return checksum.Value();
}

std::string Hex(std::string_view bytes)
{
    if (bytes.empty())
        return "-";
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

bool FromHex(std::string_view hex, std::string& bytes)
{
    bytes.clear();
    if (hex == "-")
        return true;
    if (hex.size() % 2 != 0)
        return false;
    for (std::size_t at = 0; at < hex.size(); at += 2) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(hex.data() + at, hex.data() + at + 2, value, 16);
        // The end check refuses a pair in which only the first character is a hex digit;
        // from_chars takes upper-case digits too.
        if (error != std::errc{} || end != hex.data() + at + 2)
            return false;
        bytes += static_cast<char>(value);
    }
    return true;
}

std::string Line(const std::string& payload)
{
    char sum[17];
    // A 64-bit value takes at most 16 hex digits, so the buffer always suffices; a checksum of
    // 0xabc goes out as 0000000000000abc.
    const auto [end, error] = std::to_chars(sum, sum + 16, Checksum(payload), 16);
    std::string text(sum, end);
    return payload + " " + std::string(16 - text.size(), '0') + text + "\n";
}

std::optional<std::vector<std::string>> Fields(std::string_view line)
{
    const std::size_t blank = line.rfind(' ');
    // Exactly 16 characters must follow the last blank, so a line cut off inside its checksum
    // fails here.
    if (blank == std::string_view::npos || line.size() - blank - 1 != 16)
        return std::nullopt;
    const std::string_view payload = line.substr(0, blank);
    std::uint64_t sum = 0;
    const auto [end, error] = std::from_chars(line.data() + blank + 1, line.data() + line.size(), sum, 16);
    if (error != std::errc{} || end != line.data() + line.size() || sum != Checksum(payload))
        return std::nullopt;
    std::vector<std::string> fields;
    // The stream splits at any whitespace and skips empty fields, so runs of blanks in a payload
    // collapse.
    std::istringstream in{std::string(payload)};
    for (std::string field; in >> field;)
        fields.push_back(field);
    return fields;
}

} // namespace lumio::journal_format
