// The e-mail reader: finds address candidates in a page and ranks the usable ones.
#include "engine/contacts/emailfinder.h"
#include "engine/contacts/asciitext.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

namespace lumio::contacts {
namespace {

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// ASCII case-insensitive prefix test, used for "mailto:" and for the "at" inside brackets.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[i]) != Lower(prefix[i]))
            return false;
    }
    return true;
}

// One blank of page text: ASCII space or tab, no-break space, ideographic space.
std::size_t BlankAt(std::string_view text, std::size_t pos)
{
    // Gives the byte length of the blank at pos (1, 2 or 3), or 0; pos may equal the text size,
    // giving an empty rest.
    const std::string_view rest = text.substr(pos);
    if (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t'))
        return 1;
    if (rest.starts_with("\xC2\xA0"))
        return 2;
    if (rest.starts_with("\xE3\x80\x80"))
        return 3;
    return 0;
}

// Skips a few blanks only, so scanning a long run of blanks stays linear.
std::size_t SkipBlanks(std::string_view text, std::size_t pos)
{
    // Capped at three so that each start position WithPlainAtSigns tries inside a long run of
    // blanks does not rescan the rest of the run; more than three blanks beside an "at" are not
    // bridged.
    for (int i = 0; i < 3; ++i) {
        const std::size_t blank = BlankAt(text, pos);
        if (blank == 0)
            break;
        pos += blank;
    }
    return pos;
}

// The length of an "@" written another way at pos ("＠", "[at]", "(at)", "［at］", "（at）",
// blanks around allowed), or 0.
std::size_t AtSignAt(std::string_view text, std::size_t pos)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kBrackets{{
        {"[", "]"},
        {"(", ")"},
        {"\xEF\xBC\xBB", "\xEF\xBC\xBD"}, // ［ ］
        {"\xEF\xBC\x88", "\xEF\xBC\x89"}, // （ ）
    }};
    std::size_t p = SkipBlanks(text, pos);
    const std::string_view rest = text.substr(p);
    if (rest.starts_with("\xEF\xBC\xA0")) { // ＠
        p += 3;
    } else {
        bool found = false;
        for (const auto& [open, close] : kBrackets) {
            if (!rest.starts_with(open))
                continue;
            std::size_t q = SkipBlanks(text, p + open.size());
            // The "at" matches in any ASCII case, so "[AT]" counts; blanks inside the brackets are
            // allowed.
            if (!StartsWithNoCase(text.substr(q), "at"))
                continue;
            q = SkipBlanks(text, q + 2);
            if (!text.substr(q).starts_with(close))
                continue;
            p = q + close.size();
            found = true;
            break;
        }
        if (!found)
            return 0;
    }
    // Measured from pos, so the length covers leading blanks, the at form and up to three trailing
    // blanks.
    return SkipBlanks(text, p) - pos;
}

// The text with every other way of writing "@" made "@".
std::string WithPlainAtSigns(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        // Only bytes that can begin a blank, a bracket or a full-width form trigger the costlier
        // AtSignAt test; a blank not followed by an at form is copied unchanged.
        const bool mayStart =
            c == ' ' || c == '\t' || c == '[' || c == '(' || c == '\xC2' || c == '\xE3' || c == '\xEF';
        const std::size_t length = mayStart ? AtSignAt(text, i) : 0;
        if (length > 0) {
            out += '@';
            i += length;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Characters an address in running text is made of; anything else (Japanese text, brackets,
// a colon) ends it.
bool IsLocalTextChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
        || c == '%' || c == '+' || c == '-';
}

bool IsDomainTextChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

std::string PercentDecoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "%" decodes only when two hex digits follow; otherwise it is copied, as in "100%".
        const int high = text[i] == '%' && i + 2 < text.size() ? HexDigitValue(text[i + 1]) : -1;
        const int low = high >= 0 ? HexDigitValue(text[i + 2]) : -1;
        if (low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The address with its domain in lower case: the form kept and compared.
std::string Normalised(std::string_view address)
{
    // rfind takes the last "@", as IsUsableEmail does; with no "@", npos + 1 wraps to 0 and the
    // whole text is lower-cased.
    const std::size_t at = address.rfind('@');
    std::string out(address.substr(0, at + 1));
    for (const char c : address.substr(at + 1))
        out += Lower(c);
    return out;
}

class Collector {
public:
    void Add(std::string_view candidate)
    {
        // Spaces and tabs are trimmed from both ends (mailto lists often have them after commas);
        // an empty or all-blank candidate, such as a failed data-cfemail decode, is ignored.
        const std::size_t first = candidate.find_first_not_of(" \t");
        if (first == std::string_view::npos)
            return;
        candidate = candidate.substr(first, candidate.find_last_not_of(" \t") - first + 1);
        if (!IsUsableEmail(candidate))
            return;
        std::string address = Normalised(candidate);
        if (seen_.insert(address).second)
            found_.push_back(std::move(address));
    }
    std::vector<std::string> Take() { return std::move(found_); }

private:
    std::set<std::string> seen_;
    std::vector<std::string> found_;
};

void AddFromMailto(std::string_view href, Collector& collector)
{
    static constexpr std::string_view kScheme = "mailto:";
    if (!StartsWithNoCase(href, kScheme))
        return;
    href.remove_prefix(kScheme.size());
    // Everything from "?" or "#" on is dropped, then escapes are decoded, and the list is split on
    // commas and semicolons.
    const std::string addresses = PercentDecoded(href.substr(0, href.find_first_of("?#")));
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = addresses.find_first_of(",;", start);
        collector.Add(std::string_view(addresses).substr(start, comma == std::string::npos ? comma : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
}

void AddFromText(std::string_view visibleText, Collector& collector)
{
    const std::string text = WithPlainAtSigns(visibleText);
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
        std::size_t begin = at;
        // Walks left over address characters, stopping once 65 are passed so that an overlong run
        // is rejected below; the domain side stops likewise past 254.
        while (begin > 0 && IsLocalTextChar(text[begin - 1]) && at - begin <= 64)
            --begin;
        std::size_t end = at + 1;
        while (end < text.size() && IsDomainTextChar(text[end]) && end - at <= 254)
            ++end;
        if (at - begin > 64 || end - at > 254)
            continue; // longer than any address can be
        while (begin < at && text[begin] == '.')
            ++begin;
        while (end > at + 1 && (text[end - 1] == '.' || text[end - 1] == '-'))
            --end;
        collector.Add(std::string_view(text).substr(begin, end - begin));
    }
}

// The host without port, final dot and leading "www.", in lower case.
std::string BareHost(std::string_view host)
{
    host = host.substr(0, host.find(':'));
    while (!host.empty() && host.back() == '.')
        host.remove_suffix(1);
    std::string out;
    for (const char c : host)
        out += Lower(c);
    if (out.starts_with("www."))
        out.erase(0, 4);
    return out;
}

bool IsSameSite(std::string_view domain, std::string_view host)
{
    // A domain without a dot never matches; otherwise it matches when equal, or when one is a
    // dot-separated suffix of the other: with host "shop.jp", "mail.shop.jp" is own, "myshop.jp"
    // is not.
    if (host.empty() || domain.find('.') == std::string_view::npos)
        return false;
    const auto endsWithLabels = [](std::string_view longer, std::string_view shorter) {
        return longer.size() > shorter.size() && longer.ends_with(shorter)
            && longer[longer.size() - shorter.size() - 1] == '.';
    };
    return domain == host || endsWithLabels(host, domain) || endsWithLabels(domain, host);
}

} // namespace

std::string DecodeCfEmail(std::string_view hex)
{
    // Short or odd-length input, or a non-hex pair, gives empty. Example: "2a4b" takes 0x2a as key
    // and yields 0x4b ^ 0x2a = 0x61, "a".
    if (hex.size() < 2 || hex.size() % 2 != 0)
        return {};
    std::string decoded;
    int key = -1;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigitValue(hex[i]);
        const int low = HexDigitValue(hex[i + 1]);
        if (high < 0 || low < 0)
            return {};
        const int byte = high * 16 + low;
        if (key < 0)
            key = byte;
        else
            decoded += static_cast<char>(byte ^ key);
    }
    return decoded;
}

std::vector<std::string> EmailsInPage(const PageContent& page)
{
    Collector collector;
    // One collector spans all three sources, so an address found in a mailto and again in the text
    // keeps its mailto position.
    for (const PageLink& link : page.links)
        AddFromMailto(link.href, collector);
    for (const std::string& hex : page.cfEmails)
        collector.Add(DecodeCfEmail(hex));
    AddFromText(page.visibleText, collector);
    return collector.Take();
}

std::vector<std::string> RankEmails(std::vector<std::string> found, std::string_view siteHost)
{
    const std::string host = BareHost(siteHost);
    std::set<std::string> seen;
    std::vector<std::string> own;
    std::vector<std::string> others;
    for (std::string& address : found) {
        // Duplicates are judged on the normalised form, but the address is kept as given.
        if (!seen.insert(Normalised(address)).second)
            continue;
        const std::size_t at = address.rfind('@');
        // A missing "@" gives an empty domain, which IsSameSite rejects, so such text ranks with
        // the others.
        const std::string domain =
            BareHost(at == std::string::npos ? std::string_view() : std::string_view(address).substr(at + 1));
        (IsSameSite(domain, host) ? own : others).push_back(std::move(address));
    }
    // Each group is sorted before the cut, so the site's own addresses survive first: two own and
    // six others keep both own addresses and the first three others.
    std::sort(own.begin(), own.end());
    std::sort(others.begin(), others.end());
    own.insert(own.end(), std::make_move_iterator(others.begin()), std::make_move_iterator(others.end()));
    if (own.size() > kMaxRankedEmails)
        own.resize(kMaxRankedEmails);
    return own;
}

} // namespace lumio::contacts
