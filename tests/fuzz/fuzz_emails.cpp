// The e-mail reader on any bytes, read as visible text, as a mailto link and as data-cfemail
// values: every address found is usable, with a lower-case domain, and found once; the
// ranking keeps at most five of them, each once; a cfemail value decodes back to its bytes.
#include "engine/contacts/emailfinder.h"
#include "fuzzcheck.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using lumio::contacts::DecodeCfEmail;
using lumio::contacts::EmailsInPage;
using lumio::contacts::IsUsableEmail;
using lumio::contacts::kMaxRankedEmails;
using lumio::contacts::PageContent;
using lumio::contacts::RankEmails;

namespace {

std::string Hex(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        hex += kDigits[static_cast<unsigned char>(c) >> 4];
        hex += kDigits[static_cast<unsigned char>(c) & 0xF];
    }
    return hex;
}

void CheckRanked(const std::vector<std::string>& ranked, const std::vector<std::string>& from)
{
    FUZZ_CHECK(ranked.size() <= kMaxRankedEmails);
    FUZZ_CHECK(std::set<std::string>(ranked.begin(), ranked.end()).size() == ranked.size());
    for (const std::string& address : ranked)
        FUZZ_CHECK(std::find(from.begin(), from.end(), address) != from.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    PageContent page;
    page.visibleText = bytes;
    page.links.push_back({"mailto:" + bytes, "", ""});
    page.links.push_back({bytes, "", ""});
    page.cfEmails = {bytes, Hex(bytes)};

    const std::vector<std::string> found = EmailsInPage(page);
    std::set<std::string> seen;
    for (const std::string& address : found) {
        FUZZ_CHECK(IsUsableEmail(address));
        const std::string_view domain = std::string_view(address).substr(address.rfind('@') + 1);
        FUZZ_CHECK(std::none_of(domain.begin(), domain.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
        FUZZ_CHECK(seen.insert(address).second);
    }

    const std::string host = bytes.substr(0, bytes.find('\n'));
    CheckRanked(RankEmails(found, host), found);

    // Any strings at all, one a line, duplicates likely.
    std::vector<std::string> lines;
    for (std::size_t start = 0; start <= bytes.size();) {
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    CheckRanked(RankEmails(lines, host), lines);

    if (!bytes.empty()) {
        std::string plain;
        for (std::size_t i = 1; i < size; ++i)
            plain += static_cast<char>(bytes[i] ^ bytes[0]);
        FUZZ_CHECK(DecodeCfEmail(Hex(bytes)) == plain);
    }
    return 0;
}
