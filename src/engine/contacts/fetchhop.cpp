#include "engine/contacts/fetchhop.h"

#include "engine/contacts/siteaddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace lumio::contacts {
namespace {

// How long one wait for network activity lasts before the cancel flag is looked at again.
constexpr int kPollMs = 100;

struct HopState {
    const FetchSettings* settings = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    HopAnswer answer;
    bool peerRefused = false;
    std::string refusedPeer;
    char error[CURL_ERROR_SIZE] = {};
};

bool CancelAsked(const std::atomic<bool>* cancel)
{
    return cancel != nullptr && cancel->load();
}

std::string PeerText(const curl_sockaddr& address)
{
    sockaddr_storage copy{};
    std::memcpy(&copy, &address.addr, std::min<std::size_t>(address.addrlen, sizeof copy));
    char text[INET6_ADDRSTRLEN] = "?";
    unsigned port = 0;
    if (copy.ss_family == AF_INET) {
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(&copy);
        inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text);
        port = ntohs(ipv4->sin_port);
    } else if (copy.ss_family == AF_INET6) {
        const auto* ipv6 = reinterpret_cast<const sockaddr_in6*>(&copy);
        inet_ntop(AF_INET6, &ipv6->sin6_addr, text, sizeof text);
        port = ntohs(ipv6->sin6_port);
    }
    return std::string(text) + " のポート " + std::to_string(port);
}

// The peer rule is applied here, on the address curl is about to connect to, so a name that
// resolves (or re-resolves) to this machine or its network is never reached.
curl_socket_t OpenSocket(void* user, curlsocktype purpose, curl_sockaddr* address)
{
    auto& hop = *static_cast<HopState*>(user);
    if (purpose != CURLSOCKTYPE_IPCXN
        || !IsAllowedPeer(&address->addr, static_cast<socklen_t>(address->addrlen), hop.settings->allowPrivateSites)) {
        hop.peerRefused = true;
        hop.refusedPeer = PeerText(*address);
        return CURL_SOCKET_BAD;
    }
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// Keeps the decoded body up to the limit; the first byte past it ends the transfer, which
// then counts as answered with the body cut.
size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto& hop = *static_cast<HopState*>(user);
    const size_t length = size * count;
    const size_t room = hop.settings->maxBodyBytes - std::min(hop.settings->maxBodyBytes, hop.answer.body.size());
    if (length > room) {
        hop.answer.body.append(data, room);
        hop.answer.bodyCut = true;
        return 0;
    }
    hop.answer.body.append(data, length);
    return length;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return CancelAsked(static_cast<HopState*>(user)->cancel) ? 1 : 0;
}

void Configure(CURL* easy, const std::string& url, HopState& hop, std::chrono::milliseconds timeLeft)
{
    const long leftMs = static_cast<long>(std::max<std::chrono::milliseconds::rep>(1, timeLeft.count()));
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, hop.settings->userAgent.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Redirects are followed by FetchPage, which checks every target first.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // A direct connection whatever the environment names, and no stored passwords. The
    // cookie engine is never switched on, so no Cookie header is ever sent.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(easy, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // The test CA replaces the system's only for the local test sites.
    if (hop.settings->allowPrivateSites && !hop.settings->caFile.empty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, hop.settings->caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, ""); // every coding libcurl can decode
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, leftMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, leftMs);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &OpenSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &hop);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &hop);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &hop);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, hop.error);
}

// Runs the transfer to its end. Returns the transfer's result, or CURLE_ABORTED_BY_CALLBACK
// when the cancel flag was seen between waits.
CURLcode Run(CURLM* multi, CURL* easy, const std::atomic<bool>* cancel)
{
    if (curl_multi_add_handle(multi, easy) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode result = CURLE_FAILED_INIT;
    for (;;) {
        if (CancelAsked(cancel)) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            break;
        int queued = 0;
        bool done = false;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                result = message->data.result;
                done = true;
            }
        }
        if (done || running == 0)
            break;
        curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
    curl_multi_remove_handle(multi, easy);
    return result;
}

void ReadHeaders(CURL* easy, HopAnswer& answer)
{
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &answer.status);
    char* contentType = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType != nullptr)
        answer.contentType = contentType;
    curl_header* location = nullptr;
    if (curl_easy_header(easy, "Location", 0, CURLH_HEADER, -1, &location) == CURLHE_OK && location != nullptr)
        answer.location = location->value;
}

// The usual failures in words for the log; libcurl's own message follows in brackets.
const char* FailureWords(CURLcode result)
{
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return "名前を引けない";
    case CURLE_COULDNT_CONNECT:
        return "接続できない";
    case CURLE_OPERATION_TIMEDOUT:
        return "時間切れ";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        return "TLS の接続または証明書の確認に失敗";
    case CURLE_GOT_NOTHING:
        return "何も返らないまま切れた";
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return "途中で接続が切れた";
    default:
        return "応答なし";
    }
}

struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

std::string ErrorText(const HopState& hop, CURLcode result)
{
    return std::string("（") + (hop.error[0] != '\0' ? hop.error : curl_easy_strerror(result)) + "）";
}

} // namespace

HopAnswer FetchHop(CURLM* multi, CURL* easy, const std::string& url, const std::string& pinned,
                   const FetchSettings& settings, std::chrono::milliseconds timeLeft, const std::atomic<bool>* cancel)
{
    HopState hop;
    hop.settings = &settings;
    hop.cancel = cancel;
    Configure(easy, url, hop, timeLeft);
    std::unique_ptr<curl_slist, SlistDeleter> resolve(pinned.empty() ? nullptr
                                                                     : curl_slist_append(nullptr, pinned.c_str()));
    curl_easy_setopt(easy, CURLOPT_RESOLVE, resolve.get());
    const CURLcode result = Run(multi, easy, cancel);
    // Nothing of this hop's state may be reached by the handle once it returns.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(easy, CURLOPT_RESOLVE, nullptr);
    HopAnswer& answer = hop.answer;
    if (CancelAsked(cancel)) {
        answer.end = HopAnswer::End::Cancelled;
        answer.error = "取りやめた";
    } else if (result == CURLE_OK || (result == CURLE_WRITE_ERROR && answer.bodyCut)) {
        answer.end = HopAnswer::End::Answered;
        ReadHeaders(easy, answer);
    } else if (result == CURLE_PEER_FAILED_VERIFICATION) {
        answer.end = HopAnswer::End::CertificateFailed;
        answer.error = "サーバーの証明書を確かめられない" + ErrorText(hop, result);
    } else if (hop.peerRefused && result == CURLE_COULDNT_CONNECT) {
        answer.end = HopAnswer::End::PeerRefused;
        answer.error = "接続先 " + hop.refusedPeer + " は公開のウェブサイトの宛先ではない";
    } else {
        answer.end = HopAnswer::End::Failed;
        answer.error = FailureWords(result);
        answer.error += ErrorText(hop, result);
    }
    if (answer.end != HopAnswer::End::Answered)
        answer.body.clear();
    return answer;
}

} // namespace lumio::contacts
