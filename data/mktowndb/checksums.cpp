/*
 * Checks that the two town tables are the exact bytes whose SHA-256 digests the towns folder's
 * README lists. ListedDigests scans the README for lines of 64 lower-case hex digits, two spaces
 * and a file name, and maps each name to its digest; a later line for the same name replaces an
 * earlier one. CheckTownChecksums looks up both names, hashes each file and throws when a line is
 * missing or a digest differs.
 */
#include "checksums.h"

#include "sha256.h"

#include <array>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

namespace lumio::mktowndb {
namespace {

constexpr std::array<const char*, 2> kCheckedFiles{"towns.tsv", "postal.tsv"};
constexpr std::size_t kDigestLength = 64;

bool IsLowerHex(const std::string& text)
{
    return text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// File name to digest, from the lines written as sha256sum writes them.
std::map<std::string, std::string> ListedDigests(const std::filesystem::path& readme)
{
    std::map<std::string, std::string> digests;
    std::istringstream lines(ReadFileBytes(readme));
    std::string line;
    while (std::getline(lines, line)) {
        // A line must be longer than 66 characters, with two spaces at positions 64 and 65. So
        // "<64 hex digits>  towns.tsv" yields the name "towns.tsv", and any other README line is
        // skipped.
        if (line.size() <= kDigestLength + 2 || line.compare(kDigestLength, 2, "  ") != 0)
            continue;
        const std::string digest = line.substr(0, kDigestLength);
        // A digest in upper-case hex is skipped, so its file is reported as having no line rather
        // than as differing.
        if (IsLowerHex(digest))
            digests[line.substr(kDigestLength + 2)] = digest;
    }
    return digests;
}

} // namespace

void CheckTownChecksums(const std::filesystem::path& townsDir)
{
    const std::filesystem::path readme = townsDir / "README.md";
    const auto digests = ListedDigests(readme);
    for (const char* name : kCheckedFiles) {
        const auto listed = digests.find(name);
        if (listed == digests.end())
            throw std::runtime_error(readme.string() + ": no SHA-256 line for " + name);
        const std::filesystem::path file = townsDir / name;
        const std::string actual = Sha256Hex(ReadFileBytes(file));
        if (actual != listed->second)
            throw std::runtime_error(file.string() + ": SHA-256 " + actual + " differs from " + listed->second
                                     + " in README.md; the copy is damaged or was changed");
    }
}

} // namespace lumio::mktowndb
