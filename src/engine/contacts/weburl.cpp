// Web addresses for the contact pass, on libcurl's URL parser.
#include "engine/contacts/weburl.h"

#include <curl/curl.h>

#include <charconv>

namespace lumio::contacts {
namespace {

// One libcurl URL handle, freed on every path.
class UrlHandle {
public:
    UrlHandle() : handle_(curl_url()) {}
    ~UrlHandle() { curl_url_cleanup(handle_); }
    UrlHandle(const UrlHandle&) = delete;
    UrlHandle& operator=(const UrlHandle&) = delete;

    bool ok() const { return handle_ != nullptr; }

    bool Set(CURLUPart component, const std::string& value, unsigned int flags = 0)
    {
        return curl_url_set(handle_, component, value.c_str(), flags) == CURLUE_OK;
    }

    bool Clear(CURLUPart component) { return curl_url_set(handle_, component, nullptr, 0) == CURLUE_OK; }

    std::optional<std::string> Get(CURLUPart component, unsigned int flags = 0) const
    {
        char* text = nullptr;
        if (curl_url_get(handle_, component, &text, flags) != CURLUE_OK || text == nullptr)
            return std::nullopt;
        std::string value(text);
        curl_free(text);
        return value;
    }

private:
    CURLU* handle_;
};

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = LowerAscii(c);
    return text;
}

bool IsAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsHttpScheme(std::string_view scheme)
{
    return scheme == "http" || scheme == "https";
}

// The scheme an address starts with, in lower case; "" for a relative address.
std::string SchemeOf(std::string_view ref)
{
    if (ref.empty() || !IsAlpha(ref[0]))
        return {};
    for (std::size_t i = 1; i < ref.size(); ++i) {
        const char c = ref[i];
        if (c == ':')
            return Lower(std::string(ref.substr(0, i)));
        if (!IsAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return {};
    }
    return {};
}

// What a browser reads from an attribute before resolving it: control characters and
// blanks around it trimmed, tabs and line breaks inside dropped, "\" as "/" in the path.
std::string CleanHref(std::string_view href)
{
    while (!href.empty() && static_cast<unsigned char>(href.front()) <= 0x20)
        href.remove_prefix(1);
    while (!href.empty() && static_cast<unsigned char>(href.back()) <= 0x20)
        href.remove_suffix(1);
    std::string out;
    out.reserve(href.size());
    bool inPath = true;
    for (const char c : href) {
        if (c == '\t' || c == '\n' || c == '\r')
            continue;
        if (c == '?' || c == '#')
            inPath = false;
        out += (inPath && c == '\\') ? '/' : c;
    }
    return out;
}

// The finished address of `url`, host in lower case, or "" when it is not http(s).
std::string Finish(UrlHandle& url)
{
    const std::optional<std::string> scheme = url.Get(CURLUPART_SCHEME);
    if (!scheme || !IsHttpScheme(Lower(*scheme)))
        return {};
    if (const std::optional<std::string> host = url.Get(CURLUPART_HOST)) {
        const std::string lower = Lower(*host);
        if (lower != *host && !url.Set(CURLUPART_HOST, lower))
            return {};
    }
    return url.Get(CURLUPART_URL).value_or(std::string());
}

} // namespace

std::optional<UrlParts> ParseHttpUrl(std::string_view url)
{
    UrlHandle handle;
    if (url.find('\0') != std::string_view::npos || !handle.ok() || !handle.Set(CURLUPART_URL, std::string(url)))
        return std::nullopt;
    UrlParts parts;
    parts.scheme = Lower(handle.Get(CURLUPART_SCHEME).value_or(std::string()));
    parts.host = Lower(handle.Get(CURLUPART_HOST).value_or(std::string()));
    if (!IsHttpScheme(parts.scheme) || parts.host.empty())
        return std::nullopt;
    const std::string port = handle.Get(CURLUPART_PORT, CURLU_DEFAULT_PORT).value_or(std::string());
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), parts.port);
    if (error != std::errc() || end != port.data() + port.size())
        return std::nullopt;
    parts.path = handle.Get(CURLUPART_PATH).value_or(std::string());
    if (parts.path.empty())
        parts.path.push_back('/'); // (an assignment here trips a false -Wrestrict in GCC 12)
    parts.query = handle.Get(CURLUPART_QUERY).value_or(std::string());
    return parts;
}

std::string ResolveUrl(std::string_view base, std::string_view href)
{
    std::string ref = CleanHref(href);
    const std::string scheme = SchemeOf(ref);
    // libcurl reads C strings: a NUL would silently cut the address short.
    if ((!scheme.empty() && !IsHttpScheme(scheme)) || ref.find('\0') != std::string::npos
        || base.find('\0') != std::string_view::npos)
        return {};

    UrlHandle url;
    if (!url.ok())
        return {};
    const bool haveBase = url.Set(CURLUPART_URL, std::string(base))
                       && IsHttpScheme(Lower(url.Get(CURLUPART_SCHEME).value_or(std::string())));
    if (!haveBase) {
        UrlHandle alone;
        if (scheme.empty() || !alone.ok() || !alone.Set(CURLUPART_URL, ref, CURLU_URLENCODE))
            return {};
        return Finish(alone);
    }

    // libcurl would drop the base's last path segment for these; a browser stays on the page.
    if (ref.empty() || ref.front() == '#') {
        const bool placed = ref.size() <= 1 ? url.Clear(CURLUPART_FRAGMENT)
                                            : url.Set(CURLUPART_FRAGMENT, ref.substr(1), CURLU_URLENCODE);
        return placed ? Finish(url) : std::string();
    }
    // "http:contact.html" on an http page is relative, as a browser reads it.
    const std::string baseScheme = Lower(url.Get(CURLUPART_SCHEME).value_or(std::string()));
    if (scheme == baseScheme && ref.compare(scheme.size() + 1, 2, "//") != 0)
        ref = ref.substr(scheme.size() + 1);
    if (!url.Set(CURLUPART_URL, ref, CURLU_URLENCODE))
        return {};
    return Finish(url);
}

std::string_view WithoutFragment(std::string_view url)
{
    return url.substr(0, url.find('#'));
}

} // namespace lumio::contacts
