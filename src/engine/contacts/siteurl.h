// The URL rule of the site fetcher: which addresses it may request (http or https on the web
// ports) and where a redirect's Location leads.
#pragma once

#include <string>

namespace lumio::contacts {

struct UrlVerdict {
    bool allowed = false;
    std::string url;    // the URL as it will be requested (normalised); empty when refused
    std::string reason; // UTF-8 words for the log when refused
};

// Longer URLs are refused: no shop's own page needs one, and they would end up in the output.
inline constexpr std::size_t kMaxSiteUrlBytes = 8192;

// Checks an absolute URL: scheme http or https, a host, and port 80 or 443 (explicit or by
// the scheme) unless `allowPrivateSites`. The URL given back has no user name or password.
UrlVerdict CheckSiteUrl(const std::string& url, bool allowPrivateSites);

// Resolves a Location header value (absolute or relative) against `base`, the URL that
// answered with it, and checks the result by the same rule.
UrlVerdict CheckRedirectTarget(const std::string& base, const std::string& location, bool allowPrivateSites);

// `text` (a URL from a page or a header: any bytes) made safe for a log line: printable
// ASCII stays, every other byte is percent-encoded, and a long text is cut with "…".
std::string UrlForLog(const std::string& text);

} // namespace lumio::contacts
