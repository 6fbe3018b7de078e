// Web addresses for the contact pass: resolving a link against its page and taking an
// http(s) address apart. Built on libcurl's URL parser.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumio::contacts {

struct UrlParts {
    std::string scheme; // "http" or "https"
    std::string host;   // ASCII lower case; an IPv6 address keeps its brackets
    int port = 0;       // the number written, else 80 or 443 by scheme
    std::string path;   // as written (percent escapes kept); "/" at least
    std::string query;  // after "?", without it; empty when there is none
};

// The parts of an absolute http or https address; nullopt for any other scheme, a
// relative or malformed address, or one without a host.
std::optional<UrlParts> ParseHttpUrl(std::string_view url);

// `href` (as written in a page) made absolute against `base`, the way a browser follows it:
// surrounding blanks trimmed, tabs and line breaks dropped, "\" read as "/" before the
// query, a bare "#…" or "" staying on the base page. Spaces and non-ASCII bytes come out
// percent-encoded and the host in lower case. Only http and https results are given:
// anything else (mailto:, tel:, javascript:, a malformed address) gives "". When `base`
// is not a usable address, only an absolute `href` resolves.
std::string ResolveUrl(std::string_view base, std::string_view href);

// `url` without its fragment ("#…").
std::string_view WithoutFragment(std::string_view url);

} // namespace lumio::contacts
