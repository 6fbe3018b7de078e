/*
 * Supplies the low-level pieces of the identity line format. These are a fixed-width hex form for
 * 64-bit values, a line writer that appends a checksum of the payload, and a reader that splits
 * off one line, verifies its checksum and returns its words. Every failure throws
 * PartIdentityError through Damaged. Arbitrary bytes pass through the format as pairs of
 * lower-case hex digits.
 */
#include "common/bytechecksum.h"
#include "engine/parts/partidentity_p.h"

namespace lumio::part_text {

std::string Hex16(std::uint64_t value)
{
    char digits[16];
    // Fills the digits from the last one back, four bits at a time, and always yields 16 digits.
    // For example, 255 gives "00000000000000ff".
    for (int at = 15; at >= 0; --at, value >>= 4)
        digits[at] = "0123456789abcdef"[value & 15];
    return std::string(digits, 16);
}

namespace {

std::uint64_t Checksum(std::string_view text)
{
    ByteChecksum sum;
    sum.Add(text);
    return sum.Value();
}

} // namespace

std::string Line(const std::string& payload)
{
    // The checksum covers only the payload, not the blank before the checksum or the trailing
    // newline.
    return payload + " " + Hex16(Checksum(payload)) + "\n";
}

[[noreturn]] void Damaged(const char* why)
{
    throw PartIdentityError(why);
}

bool IsLowerHex(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The blank-separated fields of the next line of `text`, whose checksum must hold.
std::vector<std::string_view> NextFields(std::string_view& text)
{
    const std::size_t end = text.find('\n');
    // A final line without its newline means the text was cut short.
    if (end == std::string_view::npos)
        Damaged("途中で切れています");
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    // The last blank splits off the checksum, because the payload itself contains blanks between
    // its words.
    const std::size_t blank = line.rfind(' ');
    std::uint64_t sum = 0;
    if (blank == std::string_view::npos || line.size() - blank - 1 != 16 || !IsLowerHex(line.substr(blank + 1))
        || !ToNumber(line.substr(blank + 1), sum, 16) || sum != Checksum(line.substr(0, blank)))
        Damaged("チェックサムが合いません");
    // Words are separated by exactly one blank: a text with an empty word is not one this
    // program wrote.
    std::vector<std::string_view> fields;
    const std::string_view payload = line.substr(0, blank);
    for (std::size_t start = 0;;) {
        const std::size_t next = payload.find(' ', start);
        fields.push_back(payload.substr(start, next == std::string_view::npos ? next : next - start));
        // Two blanks in a row, or a leading or trailing blank, each produce an empty word here and
        // are refused.
        if (fields.back().empty())
            Damaged("形式が違います");
        if (next == std::string_view::npos)
            break;
        start = next + 1;
    }
    return fields;
}

void Expect(const std::vector<std::string_view>& fields, std::string_view key, std::size_t count)
{
    if (fields.size() != count || fields[0] != key)
        Damaged("形式が違います");
}

std::string HexBytes(std::string_view bytes)
{
    std::string hex;
    for (unsigned char c : bytes)
        hex.append(1, "0123456789abcdef"[c >> 4]).append(1, "0123456789abcdef"[c & 15]);
    return hex;
}

bool FromHexBytes(std::string_view hex, std::string& bytes)
{
    // An odd length, a capital letter or an empty text is refused; IsLowerHex requires at least
    // one digit.
    if (!IsLowerHex(hex) || hex.size() % 2 != 0)
        return false;
    bytes.clear();
    for (std::size_t at = 0; at < hex.size(); at += 2) {
        unsigned value = 0;
        // This conversion cannot fail, because both characters are already known to be lower-case
        // hex.
        ToNumber(hex.substr(at, 2), value, 16);
        bytes += static_cast<char>(value);
    }
    return true;
}

} // namespace lumio::part_text
