#include "engine/contacts/siteurl.h"

#include <curl/curl.h>

#include <memory>

namespace lumio::contacts {
namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

struct CurlText {
    char* text = nullptr;
    ~CurlText() { curl_free(text); }
    CurlText() = default;
    CurlText(const CurlText&) = delete;
    CurlText& operator=(const CurlText&) = delete;
};

// One component of `url`, or an empty string when it has none.
std::string UrlPart(CURLU* url, CURLUPart part, unsigned int flags = 0)
{
    CurlText value;
    if (curl_url_get(url, part, &value.text, flags) != CURLUE_OK || value.text == nullptr)
        return {};
    return value.text;
}

UrlVerdict Refused(std::string reason)
{
    UrlVerdict verdict;
    verdict.reason = std::move(reason);
    return verdict;
}

// Spaces and bytes outside ASCII are percent-encoded as a browser does; any scheme is parsed
// so that the rule below, not the parser, names what is wrong.
constexpr unsigned int kParseFlags = CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE | CURLU_ALLOW_SPACE;

UrlVerdict Judge(CURLU* url, bool allowPrivateSites)
{
    const std::string scheme = UrlPart(url, CURLUPART_SCHEME);
    if (scheme != "http" && scheme != "https")
        return Refused("http と https 以外のURLは開かない（" + UrlForLog(scheme) + "）");
    if (UrlPart(url, CURLUPART_HOST).empty())
        return Refused("URLにホスト名がない");
    const std::string port = UrlPart(url, CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!allowPrivateSites && port != "80" && port != "443")
        return Refused("ポート " + UrlForLog(port) + " はウェブの標準ポート（80, 443）ではない");
    // A user name or password in the address is never sent (over plain HTTP it would go
    // in clear) and never kept: the URL goes on without them.
    curl_url_set(url, CURLUPART_USER, nullptr, 0);
    curl_url_set(url, CURLUPART_PASSWORD, nullptr, 0);
    curl_url_set(url, CURLUPART_OPTIONS, nullptr, 0);
    UrlVerdict verdict;
    verdict.url = UrlPart(url, CURLUPART_URL);
    if (verdict.url.empty())
        return Refused("URLを組み立てられない");
    if (verdict.url.size() > kMaxSiteUrlBytes)
        return Refused("URLが長すぎる（" + std::to_string(verdict.url.size()) + " バイト）");
    verdict.allowed = true;
    return verdict;
}

UrlVerdict Unreadable(const std::string& what, CURLUcode code)
{
    return Refused(what + "をURLとして読めない（" + curl_url_strerror(code) + "）");
}

constexpr std::size_t kLoggedUrlBytes = 200;

} // namespace

std::string UrlForLog(const std::string& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    for (char c : text) {
        if (shown.size() >= kLoggedUrlBytes) {
            shown += "…";
            break;
        }
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x20 && byte < 0x7f) {
            shown += c;
        } else {
            shown += '%';
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0x0f];
        }
    }
    return shown;
}

UrlVerdict CheckSiteUrl(const std::string& url, bool allowPrivateSites)
{
    if (url.size() > kMaxSiteUrlBytes)
        return Refused("URLが長すぎる（" + std::to_string(url.size()) + " バイト）");
    UrlHandle handle(curl_url());
    if (!handle)
        return Refused("URLを読む準備ができない");
    if (CURLUcode code = curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), kParseFlags); code != CURLUE_OK)
        return Unreadable("「" + UrlForLog(url) + "」", code);
    return Judge(handle.get(), allowPrivateSites);
}

UrlVerdict CheckRedirectTarget(const std::string& base, const std::string& location, bool allowPrivateSites)
{
    if (location.size() > kMaxSiteUrlBytes)
        return Refused("転送先のURLが長すぎる（" + std::to_string(location.size()) + " バイト）");
    UrlHandle handle(curl_url());
    if (!handle)
        return Refused("URLを読む準備ができない");
    if (CURLUcode code = curl_url_set(handle.get(), CURLUPART_URL, base.c_str(), kParseFlags); code != CURLUE_OK)
        return Unreadable("「" + UrlForLog(base) + "」", code);
    // Setting a URL on a handle that holds one resolves a relative reference against it.
    if (CURLUcode code = curl_url_set(handle.get(), CURLUPART_URL, location.c_str(), kParseFlags); code != CURLUE_OK)
        return Unreadable("転送先「" + UrlForLog(location) + "」", code);
    UrlVerdict verdict = Judge(handle.get(), allowPrivateSites);
    if (!verdict.allowed)
        verdict.reason = "転送先「" + UrlForLog(location) + "」: " + verdict.reason;
    return verdict;
}

} // namespace lumio::contacts
