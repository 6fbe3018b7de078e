#include "partidentity.h"

#include "common/atomicfile.h"
#include "common/bytechecksum.h"
#include "runjournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace lumio {
namespace {

constexpr std::string_view kMagic = "lumiomap-part";
constexpr int kFormat = 2;
// An identity is a few short lines and a line a place listed; anything longer is not one.
constexpr std::size_t kMostBytes = 64u << 20;
constexpr std::size_t kMostPlaceIdBytes = 256;
constexpr std::size_t kMostFingerprintDigits = 128;

std::string Hex16(std::uint64_t value)
{
    char digits[16];
    for (int at = 15; at >= 0; --at, value >>= 4)
        digits[at] = "0123456789abcdef"[value & 15];
    return std::string(digits, 16);
}

std::uint64_t Checksum(std::string_view text)
{
    ByteChecksum sum;
    sum.Add(text);
    return sum.Value();
}

std::string Line(const std::string& payload)
{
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

template <typename Number>
bool ToNumber(std::string_view text, Number& value, int base = 10)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return !text.empty() && error == std::errc{} && end == text.data() + text.size();
}

// The blank-separated fields of the next line of `text`, whose checksum must hold.
std::vector<std::string_view> NextFields(std::string_view& text)
{
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos)
        Damaged("途中で切れています");
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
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

// The place ids, hexadecimal so that any id is one word: "places <n>", then "place <id>" each.
std::string PlacesText(const std::vector<std::string>& places)
{
    std::string text = Line("places " + std::to_string(places.size()));
    for (const std::string& place : places) {
        std::string hex;
        for (unsigned char c : place)
            hex.append(1, "0123456789abcdef"[c >> 4]).append(1, "0123456789abcdef"[c & 15]);
        text += Line("place " + hex);
    }
    return text;
}

std::vector<std::string> ParsePlaces(std::string_view& text)
{
    auto fields = NextFields(text);
    Expect(fields, "places", 2);
    std::size_t count = 0;
    // Every place takes a line of at least 24 bytes: a count beyond that is a lie.
    if (!ToNumber(fields[1], count) || count > text.size() / 24)
        Damaged("形式が違います");
    std::vector<std::string> places;
    places.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        fields = NextFields(text);
        Expect(fields, "place", 2);
        const std::string_view hex = fields[1];
        if (!IsLowerHex(hex) || hex.size() % 2 != 0 || hex.size() > 2 * kMostPlaceIdBytes)
            Damaged("形式が違います");
        std::string place;
        for (std::size_t at = 0; at < hex.size(); at += 2) {
            unsigned value = 0;
            ToNumber(hex.substr(at, 2), value, 16);
            place += static_cast<char>(value);
        }
        places.push_back(std::move(place));
    }
    return places;
}

std::string PathText(const std::filesystem::path& path)
{
    return path.string();
}

} // namespace

std::filesystem::path PartIdentityPathFor(const std::filesystem::path& csv)
{
    std::filesystem::path path = csv;
    path += ".shard";
    return path;
}

std::string PartIdentityText(const PartIdentity& identity)
{
    return Line(std::string(kMagic) + " " + std::to_string(kFormat))
         + Line("part " + std::to_string(identity.number) + " " + std::to_string(identity.count))
         + Line("job " + identity.fingerprint) + Line(std::string("complete ") + (identity.complete ? "1" : "0"))
         + Line("csv " + std::to_string(identity.csvBytes) + " " + Hex16(identity.csvChecksum))
         + Line(identity.selectionKey.empty() ? "selection" : "selection " + identity.selectionKey)
         + Line(std::string("new-only ") + (identity.newOnly ? "1" : "0")) + PlacesText(identity.listedPlaces);
}

PartIdentity ParsePartIdentity(std::string_view text)
{
    PartIdentity identity;
    auto fields = NextFields(text);
    Expect(fields, kMagic, 2);
    if (fields[1] != std::to_string(kFormat))
        Damaged("このプログラムの形式ではありません");
    fields = NextFields(text);
    Expect(fields, "part", 3);
    if (!ToNumber(fields[1], identity.number) || !ToNumber(fields[2], identity.count) || identity.count < 1
        || identity.number < 1 || identity.number > identity.count)
        Damaged("部分の番号が正しくありません");
    fields = NextFields(text);
    Expect(fields, "job", 2);
    if (!IsLowerHex(fields[1]) || fields[1].size() > kMostFingerprintDigits)
        Damaged("形式が違います");
    identity.fingerprint = std::string(fields[1]);
    fields = NextFields(text);
    Expect(fields, "complete", 2);
    if (fields[1] != "0" && fields[1] != "1")
        Damaged("形式が違います");
    identity.complete = fields[1] == "1";
    fields = NextFields(text);
    Expect(fields, "csv", 3);
    if (!ToNumber(fields[1], identity.csvBytes) || fields[2].size() != 16 || !IsLowerHex(fields[2])
        || !ToNumber(fields[2], identity.csvChecksum, 16))
        Damaged("形式が違います");
    fields = NextFields(text);
    // A part written without a selection key (none to record) has the word alone.
    if (fields.size() == 1 && fields[0] == "selection")
        fields.emplace_back();
    Expect(fields, "selection", 2);
    if ((!fields[1].empty() && !IsLowerHex(fields[1])) || fields[1].size() > kMostFingerprintDigits)
        Damaged("形式が違います");
    identity.selectionKey = std::string(fields[1]);
    fields = NextFields(text);
    Expect(fields, "new-only", 2);
    if (fields[1] != "0" && fields[1] != "1")
        Damaged("形式が違います");
    identity.newOnly = fields[1] == "1";
    identity.listedPlaces = ParsePlaces(text);
    if (!text.empty())
        Damaged("余分な行があります");
    return identity;
}

bool WritePartIdentity(const std::filesystem::path& csv, const PartIdentity& identity)
{
    return ReplaceFileAtomically(PartIdentityPathFor(csv), PartIdentityText(identity)) == 0;
}

PartIdentity ReadPartIdentity(const std::filesystem::path& csv)
{
    const std::filesystem::path path = PartIdentityPathFor(csv);
    const std::string name = "分割ファイルの記録 " + PathText(path);
    // Not blocking: a pipe put in its place is refused, never waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            throw PartIdentityError(name + " がありません。");
        throw PartIdentityError(name + " を開けません（" + std::strerror(errno) + "）。");
    }
    struct stat status {};
    std::string text;
    bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    bool readFailed = false;
    if (regular) {
        std::vector<char> buffer(1u << 16);
        for (ssize_t got; text.size() <= kMostBytes;) {
            got = ::read(fd, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                readFailed = got < 0;
                break;
            }
            text.append(buffer.data(), static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    if (!regular)
        throw PartIdentityError(name + " は通常のファイルではありません。");
    if (readFailed)
        throw PartIdentityError(name + " を読めません。");
    try {
        if (text.size() > kMostBytes)
            Damaged("長すぎます");
        return ParsePartIdentity(text);
    } catch (const PartIdentityError& error) {
        throw PartIdentityError(name + " が壊れています（" + error.what() + "）。");
    }
}

} // namespace lumio
