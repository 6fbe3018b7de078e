#include "common/download.h"

#include "common/downloadbody.h"
#include "common/sharedcookiejar.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>

namespace lumio {
namespace {

constexpr const char* kDesktopAgent = "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:73.0) Gecko/20100101 Firefox/73.0";
constexpr const char* kMobileAgent = "Mozilla/5.0 (iPhone; CPU iPhone OS 11_0_1 like Mac OS X) AppleWebKit/604.1.38 "
                                     "(KHTML, like Gecko) Version/11.0 Mobile/15A402 Safari/604.1";
constexpr long kMaxRedirects = 10;

using Clock = std::chrono::steady_clock;

struct CurlEasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct CurlMultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct CurlListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return (a | 0x20) == (b | 0x20);
           });
}

bool IsFollowedRedirect(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// One download in progress: watches the answer's header blocks so that only the final
// answer (not an informational one, not a redirect being followed) creates the file.
struct Transfer {
    explicit Transfer(const std::string& path) : body(path) {}

    DownloadBodyFile body;
    Clock::time_point lastActivity = Clock::now();
    long blockStatus = 0;
    long blockRetryAfter = 0;
    bool blockHasLocation = false;
    long finalStatus = 0;
    long finalRetryAfter = 0;
    bool answered = false;
    bool fileFailed = false;
};

size_t OnHeaderLine(char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t length = size * count;
    std::string_view line(data, length);
    transfer.lastActivity = Clock::now();
    if (StartsWithNoCase(line, "HTTP/")) {
        size_t blank = line.find(' ');
        transfer.blockStatus = blank == line.npos ? 0 : std::strtol(data + blank + 1, nullptr, 10);
        transfer.blockHasLocation = false;
        transfer.blockRetryAfter = 0;
    } else if (StartsWithNoCase(line, "Location:")) {
        transfer.blockHasLocation = true;
    } else if (StartsWithNoCase(line, "Retry-After:")) {
        // Seconds only; the date form is left alone (the pause schedule applies then).
        std::string value(line.substr(12));
        char* end = nullptr;
        const long seconds = std::strtol(value.c_str(), &end, 10);
        const bool digitsOnly =
            end != value.c_str() && std::string_view(end).find_first_not_of(" \t\r\n") == std::string_view::npos;
        transfer.blockRetryAfter = digitsOnly && seconds > 0 ? seconds : 0;
    } else if (line == "\r\n" || line == "\n") {
        bool interim =
            transfer.blockStatus < 200 || (IsFollowedRedirect(transfer.blockStatus) && transfer.blockHasLocation);
        if (!interim && !transfer.answered) {
            if (!transfer.body.Open()) {
                transfer.fileFailed = true;
                return 0; // ends the transfer: a body with nowhere to go is not an answer
            }
            transfer.answered = true;
            transfer.finalStatus = transfer.blockStatus;
            transfer.finalRetryAfter = transfer.blockRetryAfter;
        }
    }
    return length;
}

size_t OnBodyBytes(char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t length = size * count;
    transfer.lastActivity = Clock::now();
    if (!transfer.answered)
        return length; // the body of a redirect being followed
    return transfer.body.Append(std::string_view(data, length)) ? length : 0;
}

curl_slist* RequestHeaders(const DownloadOptions& options)
{
    // Exactly these lines, in this order. Naming Accept here also drops libcurl's own.
    const std::string lines[] = {
        "Accept: */*",
        "Accept-Language: ja,en-US;q=0.7,en;q=0.3",
        "Accept-Encoding: none",
        "Referer: " + options.refererOrigin + "/search/advanced",
        "Connection: keep-alive",
    };
    curl_slist* list = nullptr;
    for (const std::string& line : lines)
        list = curl_slist_append(list, line.c_str());
    return list;
}

void ConfigureRequest(CURL* easy, const std::string& url, curl_slist* headers, Transfer& transfer,
                      const DownloadOptions& options)
{
    // "/" can never be the second byte of a double-byte character, so a plain search
    // finds "/place/" exactly where a character-aware one would.
    const bool placeData = url.find("/place/") != std::string::npos;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, placeData ? kMobileAgent : kDesktopAgent);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    // HTTP/2 would lower-case the header names and drop the Connection line.
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // The body is stored exactly as sent, whatever Content-Encoding says.
    curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // A direct connection, whatever proxy the environment names.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, options.timeoutMs));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, ""); // cookie engine on, nothing loaded
    curl_easy_setopt(easy, CURLOPT_SHARE, SharedCookieJar::Handle());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeaderLine);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBodyBytes);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
}

// Runs the transfer until it ends, or until nothing has arrived for the time-out once the
// request went out (libcurl's own stall check only counts whole seconds).
void RunTransfer(CURL* easy, Transfer& transfer, long timeoutMs)
{
    std::unique_ptr<CURLM, CurlMultiDeleter> multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), easy) != CURLM_OK)
        return;
    const auto stallLimit = std::chrono::milliseconds(std::max(1L, timeoutMs));
    const int pollMs = static_cast<int>(std::clamp(timeoutMs / 10, 1L, 200L));
    bool requestSent = false;
    int running = 1;
    for (;;) {
        // Taken before the read: bytes that arrived while this thread was not running
        // (a busy machine) are read now and count as activity, so a stall is only ever
        // seen by a read that found nothing new.
        const Clock::time_point checkedAt = Clock::now();
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK || running == 0)
            break;
        if (!requestSent) {
            // Connecting has its own time-out; the stall clock starts with the request.
            curl_off_t pretransfer = 0;
            curl_easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
            if (pretransfer > 0) {
                requestSent = true;
                transfer.lastActivity = std::max(transfer.lastActivity, Clock::now());
            }
        }
        if (requestSent && checkedAt - transfer.lastActivity >= stallLimit)
            break;
        curl_multi_poll(multi.get(), nullptr, 0, pollMs, nullptr);
    }
    curl_multi_remove_handle(multi.get(), easy);
}

} // namespace

DownloadReply DownloadToFileWithReply(const std::string& url, const std::string& path, const DownloadOptions& options)
{
    SharedCookieJar::Handle(); // sets libcurl up before the first handle is made
    std::unique_ptr<CURL, CurlEasyDeleter> easy(curl_easy_init());
    std::unique_ptr<curl_slist, CurlListDeleter> headers(RequestHeaders(options));
    if (!easy || !headers)
        return {};

    Transfer transfer(path);
    ConfigureRequest(easy.get(), url, headers.get(), transfer, options);
    RunTransfer(easy.get(), transfer, options.timeoutMs);

    // An answer that broke off keeps what arrived: it is this request's reply, cut short.
    if (transfer.body.IsOpen())
        transfer.body.Finish();
    DownloadReply reply;
    reply.answered = transfer.answered && !transfer.fileFailed;
    if (reply.answered) {
        reply.status = transfer.finalStatus;
        reply.retryAfterSeconds = transfer.finalRetryAfter;
    }
    return reply;
}

bool DownloadToFile(const std::string& url, const std::string& path, const DownloadOptions& options)
{
    return DownloadToFileWithReply(url, path, options).answered;
}

} // namespace lumio
