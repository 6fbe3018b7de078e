// Picking the contact-page links and a Google Forms link out of a page's links.
#include "engine/contacts/contactlinks.h"
#include "engine/contacts/asciitext.h"

#include "engine/contacts/weburl.h"

#include <array>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace lumio::contacts {
namespace {

// Matched against text with ASCII letters in lower case.
constexpr std::array<std::string_view, 8> kContactWords{"お問い合わせ", "お問合せ", "問い合わせ", "問い合せ",
                                                        "問合せ",       "ご相談",   "contact",    "inquiry"};
// Matched against whole path segments after percent-decoding and ASCII lower-casing, by
// IsContactSegment below.
constexpr std::array<std::string_view, 4> kContactSegments{"contact", "inquiry", "toiawase", "otoiawase"};
// Recruiting, brochures, newsletters and surveys have contact-like links of their own.
constexpr std::array<std::string_view, 8> kOtherPurposes{"採用",       "求人",    "資料請求", "メルマガ",
                                                         "アンケート", "recruit", "career",   "job"};

// %XX escapes decoded; a "%" not followed by two hex digits stays as it is.
std::string PercentDecode(std::string_view text)
{
    // Decoding first lets a percent-encoded Japanese path match the words of kOtherPurposes, and
    // lets an encoded segment match kContactSegments.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0
            && HexDigitValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Lower case only, since every segment reaching it has already been passed through AsciiLower.
bool IsAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// A segment that is a contact word, alone or with an extension ("contact.php").
bool IsContactSegment(std::string_view segment)
{
    // A prefix alone is not enough: "contactus" leaves "us", which is neither empty nor a dot with
    // an extension, so it is rejected; "contact.php" passes, and "contact." fails the two-byte
    // minimum.
    for (const std::string_view word : kContactSegments) {
        if (!segment.starts_with(word))
            continue;
        const std::string_view rest = segment.substr(word.size());
        if (rest.empty())
            return true;
        if (rest.size() >= 2 && rest.front() == '.') {
            bool extension = true;
            for (const char c : rest.substr(1))
                extension = extension && IsAlnum(c);
            if (extension)
                return true;
        }
    }
    return false;
}

bool HasContactSegment(std::string_view path)
{
    // Example: "/shop/Contact%2Ehtml" decodes and lowers to "/shop/contact.html", whose segments
    // "", "shop" and "contact.html" are tested in turn, and the last matches; a leading slash only
    // yields an empty first segment, which no word matches.
    const std::string decoded = AsciiLower(PercentDecode(path));
    std::string_view rest = decoded;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        if (IsContactSegment(rest.substr(0, slash)))
            return true;
        if (slash == std::string_view::npos)
            break;
        rest.remove_prefix(slash + 1);
    }
    return false;
}

std::string_view SiteHost(std::string_view host)
{
    return host.starts_with("www.") ? host.substr(4) : host;
}

bool IsSamePage(const UrlParts& a, const UrlParts& b)
{
    // The fragment takes no part, so a link to this page with "#form" added counts as the page
    // itself.
    return SiteHost(a.host) == SiteHost(b.host) && a.path == b.path && a.query == b.query;
}

bool IsFragmentOnly(std::string_view href)
{
    // The raw href is checked, not the url, so any in-page anchor is caught; leading blanks and
    // control bytes (0x20 and below) are skipped first.
    while (!href.empty() && static_cast<unsigned char>(href.front()) <= 0x20)
        href.remove_prefix(1);
    return href.starts_with('#');
}

} // namespace

std::vector<std::string> ContactPageCandidates(const PageContent& page)
{
    std::vector<std::string> candidates;
    // An unparsable page address gives no candidates, since host comparison needs it.
    const std::optional<UrlParts> pageParts = ParseHttpUrl(page.url);
    if (!pageParts)
        return candidates;
    std::unordered_set<std::string> seen;
    for (const PageLink& link : page.links) {
        if (link.url.empty() || IsFragmentOnly(link.href))
            continue;
        const std::optional<UrlParts> parts = ParseHttpUrl(link.url);
        if (!parts || SiteHost(parts->host) != SiteHost(pageParts->host) || IsSamePage(*parts, *pageParts))
            continue;
        const std::string text = AsciiLower(link.text);
        // Path and query are joined so a word like "recruit" in either one excludes the link.
        const std::string address = AsciiLower(PercentDecode(parts->path + "?" + parts->query));
        // Exclusion runs before inclusion: a link whose text has both お問い合わせ and 採用 is dropped.
        if (ContainsAny(text, kOtherPurposes) || ContainsAny(address, kOtherPurposes))
            continue;
        if (!ContainsAny(text, kContactWords) && !HasContactSegment(parts->path))
            continue;
        // The fragment is removed before deduplication, so "/contact#a" and "/contact#b" yield one
        // candidate.
        std::string url(WithoutFragment(link.url));
        if (seen.insert(url).second)
            candidates.push_back(std::move(url));
    }
    return candidates;
}

std::optional<std::string> GoogleFormsLink(const PageContent& page)
{
    for (const PageLink& link : page.links) {
        const std::optional<UrlParts> parts = ParseHttpUrl(link.url);
        if (!parts)
            continue;
        const bool docsForm =
            parts->host == "docs.google.com" && parts->path.starts_with("/forms/") && parts->path.size() > 7;
        const bool shortForm = parts->host == "forms.gle" && parts->path.size() > 1;
        if (docsForm || shortForm)
            return link.url;
    }
    return std::nullopt;
}

} // namespace lumio::contacts
