/*
 * Turns a part's identity into a fixed sequence of checksummed lines and back, and stores it
 * beside the part's CSV as "<csv>.shard". PartIdentityText writes a header line, then the part,
 * job, complete, csv, selection and new-only lines, then the two lists. ParsePartIdentity consumes
 * those lines in the same order from a view that it shortens as it goes, and it throws
 * PartIdentityError at the first line that does not fit. WritePartIdentity replaces the file
 * whole. ReadPartIdentity reads the file back under a size bound and rewraps any parse failure in
 * a message that names the file.
 */
#include "engine/parts/partidentity.h"

#include "common/atomicfile.h"
#include "engine/journal/runjournal.h"
#include "engine/parts/partidentity_p.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace lumio {
namespace {

using namespace part_text;

// The first line is this word followed by the format number. A text carrying any other number is
// refused at once, before any of its fields are read.
constexpr std::string_view kMagic = "lumiomap-part";
constexpr int kFormat = 2;
// An identity is a few short lines and a line a place listed; anything longer is not one.
constexpr std::size_t kMostBytes = 64u << 20;
// Caps the length of the job and selection keys, so a damaged line cannot make either of them grow
// without bound.
constexpr std::size_t kMostFingerprintDigits = 128;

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
    // ParsePartIdentity expects the lines in exactly this order, so adding or moving a line means
    // changing both functions. An empty selection key is written as the word alone, because an
    // empty word would be refused on reading.
    return Line(std::string(kMagic) + " " + std::to_string(kFormat))
         + Line("part " + std::to_string(identity.number) + " " + std::to_string(identity.count))
         + Line("job " + identity.fingerprint) + Line(std::string("complete ") + (identity.complete ? "1" : "0"))
         + Line("csv " + std::to_string(identity.csvBytes) + " " + Hex16(identity.csvChecksum))
         + Line(identity.selectionKey.empty() ? "selection" : "selection " + identity.selectionKey)
         + Line(std::string("new-only ") + (identity.newOnly ? "1" : "0")) + PlacesText(identity.listedPlaces)
         + CoverageText(identity.coverage);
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
    // The number must lie in 1 … count. For example, "part 3 2" and "part 0 2" are damaged, while
    // "part 2 2" is accepted.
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
    // The checksum must be exactly 16 lower-case hex digits, as Hex16 writes it. A short or
    // upper-case form such as "FF" is refused even though it would parse as a number.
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
    identity.coverage = ParseCoverage(text);
    // If any text remains after the coverage list, PartIdentityText did not write this text whole.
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
    // ENOENT gets its own message, so a missing identity is reported differently from one that
    // exists but cannot be opened.
    if (fd < 0) {
        if (errno == ENOENT)
            throw PartIdentityError(name + " がありません。");
        throw PartIdentityError(name + " を開けません（" + std::strerror(errno) + "）。");
    }
    struct stat status {};
    std::string text;
    // fstat runs on the open descriptor, so the type it checks belongs to the file actually being
    // read.
    bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    bool readFailed = false;
    if (regular) {
        std::vector<char> buffer(1u << 16);
        // Reading stops once the text passes kMostBytes, which is at most one 64 KiB buffer beyond
        // the limit. An oversized file is therefore judged too long without being read to its end.
        for (ssize_t got; text.size() <= kMostBytes;) {
            got = ::read(fd, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                // A count of zero means end of file. A negative count that is not EINTR means the
                // read failed.
                readFailed = got < 0;
                break;
            }
            text.append(buffer.data(), static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    // The descriptor is already closed before any of these throws, so no path out of this function
    // leaves it open.
    if (!regular)
        throw PartIdentityError(name + " は通常のファイルではありません。");
    if (readFailed)
        throw PartIdentityError(name + " を読めません。");
    try {
        if (text.size() > kMostBytes)
            Damaged("長すぎます");
        return ParsePartIdentity(text);
    } catch (const PartIdentityError& error) {
        // Parse errors carry only the reason. This wrapper adds the file's name, so the message
        // says which identity is damaged.
        throw PartIdentityError(name + " が壊れています（" + error.what() + "）。");
    }
}

} // namespace lumio
