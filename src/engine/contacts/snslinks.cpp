// The profile reader: SNS profile links and the hosts of SNS and blog/portal services.
#include "engine/contacts/snslinks.h"

#include <array>
#include <set>

namespace lumio::contacts {
namespace {

// The SNS services whose profile links the pass reports.
constexpr std::array<std::string_view, 7> kSnsHosts{"instagram.com", "facebook.com", "x.com",     "twitter.com",
                                                    "line.me",       "youtube.com",  "tiktok.com"};
constexpr std::array<std::string_view, 3> kSnsHostPrefixes{"www.", "m.", "mobile."};

// Path segments (before any ".php") and query words of links that share or post a page
// instead of showing a profile: facebook.com/sharer/sharer.php, twitter.com/intent/tweet,
// line.me/R/msg/text/?…, facebook.com/plugins/…, facebook.com/dialog/share.
constexpr std::array<std::string_view, 8> kShareWords{"share",  "sharer",         "sharing", "intent",
                                                      "dialog", "social-plugins", "plugins", "msg"};

// First path segments of the services' own pages, which are no shop's profile.
constexpr std::array<std::string_view, 17> kServicePages{"login",   "logout",   "accounts", "account", "signup", "help",
                                                         "privacy", "policies", "policy",   "legal",   "terms",  "tos",
                                                         "about",   "home",     "search",   "explore", "hashtag"};

// Services a home page may lie on that are not the shop's own site: the SNS hosts, blog
// services and gourmet guides/portals. The domain and all its subdomains count; with a label
// prefix, only hosts with a label of that prefix below the domain (the service's blogs, not
// its plain web space).
struct PortalDomain {
    std::string_view domain;
    std::string_view labelPrefix;
};
constexpr std::array<PortalDomain, 29> kPortalDomains{{
    {"instagram.com", {}}, {"facebook.com", {}},    {"x.com", {}},          {"twitter.com", {}},
    {"line.me", {}},       {"lin.ee", {}},          {"youtube.com", {}},    {"tiktok.com", {}},
    {"ameblo.jp", {}},     {"ameba.jp", {}},        {"fc2.com", "blog"},    {"hatenablog.com", {}},
    {"hatenablog.jp", {}}, {"hatenadiary.com", {}}, {"hatenadiary.jp", {}}, {"hatena.ne.jp", {}},
    {"livedoor.jp", {}},   {"livedoor.blog", {}},   {"note.com", {}},       {"jugem.jp", {}},
    {"seesaa.net", {}},    {"blog.goo.ne.jp", {}},  {"exblog.jp", {}},      {"tabelog.com", {}},
    {"hotpepper.jp", {}},  {"gnavi.co.jp", {}},     {"retty.me", {}},       {"note.mu", {}},
    {"blogspot.com", {}},
}};

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lowered(std::string_view text)
{
    std::string out;
    for (const char c : text)
        out += Lower(c);
    return out;
}

struct UrlParts {
    std::string scheme; // lower case; empty when the URL had none
    std::string host;   // lower case, no user, port or final dot
    std::string_view path;
    std::string_view query;
};

std::optional<UrlParts> SplitUrl(std::string_view url, bool needScheme)
{
    const std::size_t first = url.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::nullopt;
    url = url.substr(first, url.find_last_not_of(" \t") - first + 1);
    UrlParts parts;
    const std::size_t mark = url.find("://");
    const std::size_t scheme = url.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ+-.");
    if (mark != std::string_view::npos && mark > 0 && scheme == mark) {
        parts.scheme = Lowered(url.substr(0, mark));
        url.remove_prefix(mark + 3);
    } else if (needScheme) {
        return std::nullopt;
    } else if (url.starts_with("//")) {
        url.remove_prefix(2);
    }
    const std::size_t authorityEnd = url.find_first_of("/?#");
    std::string_view host = url.substr(0, authorityEnd);
    const std::string_view rest =
        authorityEnd == std::string_view::npos ? std::string_view() : url.substr(authorityEnd);
    if (const std::size_t at = host.rfind('@'); at != std::string_view::npos)
        host.remove_prefix(at + 1);
    host = host.substr(0, host.find(':'));
    while (!host.empty() && host.back() == '.')
        host.remove_suffix(1);
    if (host.empty())
        return std::nullopt;
    parts.host = Lowered(host);
    const std::string_view beforeFragment = rest.substr(0, rest.find('#'));
    const std::size_t question = beforeFragment.find('?');
    parts.path = beforeFragment.substr(0, question);
    if (question != std::string_view::npos)
        parts.query = beforeFragment.substr(question + 1);
    return parts;
}

bool IsOnDomain(std::string_view host, std::string_view domain)
{
    return host == domain
        || (host.size() > domain.size() && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.');
}

std::string_view WithoutSnsPrefix(std::string_view host)
{
    for (const std::string_view prefix : kSnsHostPrefixes) {
        if (host.starts_with(prefix))
            return host.substr(prefix.size());
    }
    return host;
}

template <std::size_t N>
bool IsOneOf(std::string_view word, const std::array<std::string_view, N>& words)
{
    for (const std::string_view known : words) {
        if (word == known)
            return true;
    }
    return false;
}

// Calls visit for each non-empty piece of text between separators, lower-cased; stops early
// and returns true when visit does.
template <typename Visit>
bool AnyPiece(std::string_view text, std::string_view separators, Visit visit)
{
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find_first_of(separators, start);
        const std::string_view piece = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (!piece.empty() && visit(Lowered(piece)))
            return true;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return false;
}

bool IsProfilePath(std::string_view path, std::string_view query)
{
    bool firstSegment = true;
    bool anySegment = false;
    const bool share = AnyPiece(path, "/", [&](const std::string& segment) {
        anySegment = true;
        if (firstSegment && IsOneOf(segment, kServicePages))
            return true;
        firstSegment = false;
        return IsOneOf(std::string_view(segment).substr(0, segment.find('.')), kShareWords);
    });
    if (share || !anySegment)
        return false;
    return !AnyPiece(query, "&=", [](const std::string& word) { return IsOneOf(word, kShareWords); });
}

// What two links to one profile share: the host without www./m./mobile., the path without a
// final '/', and the query.
std::string ProfileKey(const UrlParts& parts)
{
    std::string_view path = parts.path;
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    std::string key(WithoutSnsPrefix(parts.host));
    key += path;
    key += '?';
    key += parts.query;
    return key;
}

std::optional<UrlParts> ProfileParts(std::string_view absoluteUrl)
{
    auto parts = SplitUrl(absoluteUrl, true);
    if (!parts || (parts->scheme != "http" && parts->scheme != "https") || !IsProfileHost(parts->host)
        || !IsProfilePath(parts->path, parts->query))
        return std::nullopt;
    return parts;
}

} // namespace

bool IsProfileHost(std::string_view host)
{
    return IsOneOf(WithoutSnsPrefix(host), kSnsHosts);
}

std::optional<std::string> SnsProfileUrl(std::string_view absoluteUrl)
{
    if (!ProfileParts(absoluteUrl))
        return std::nullopt;
    return std::string(absoluteUrl);
}

std::vector<std::string> SnsProfiles(const std::vector<const PageContent*>& pages)
{
    std::vector<std::string> profiles;
    std::set<std::string> seen;
    for (const PageContent* page : pages) {
        if (page == nullptr)
            continue;
        for (const PageLink& link : page->links) {
            if (profiles.size() >= kMaxSnsProfiles)
                return profiles;
            const auto parts = ProfileParts(link.url);
            if (parts && seen.insert(ProfileKey(*parts)).second)
                profiles.push_back(link.url);
        }
    }
    return profiles;
}

bool IsPortalOrSnsSite(std::string_view homePageUrl)
{
    const auto parts = SplitUrl(homePageUrl, false);
    if (!parts)
        return false;
    const std::string_view host = parts->host;
    for (const PortalDomain& portal : kPortalDomains) {
        if (!IsOnDomain(host, portal.domain))
            continue;
        if (portal.labelPrefix.empty())
            return true;
        const std::string_view below = host.substr(0, host.size() - portal.domain.size());
        if (AnyPiece(below, ".", [&](const std::string& label) { return label.starts_with(portal.labelPrefix); }))
            return true;
    }
    return false;
}

} // namespace lumio::contacts
