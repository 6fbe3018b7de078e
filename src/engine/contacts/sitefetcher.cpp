#include "engine/contacts/sitefetcher.h"

#include "engine/contacts/fetchhop.h"
#include "engine/contacts/hopadmission.h"
#include "engine/contacts/siteurl.h"

#include <curl/curl.h>

#include <memory>

namespace lumio::contacts {
namespace {

using Clock = std::chrono::steady_clock;
using Outcome = FetchResult::Outcome;

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

bool CurlReady()
{
    // Thread-safe in the libcurl this program builds against; done once all the same.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

FetchResult Ended(FetchResult result, Outcome outcome, std::string reason)
{
    result.outcome = outcome;
    result.reason = std::move(reason);
    return result;
}

// Any 3xx that names a target is a redirect; 304 never comes (no conditional requests),
// and a 3xx without Location is an answer of its own.
bool IsRedirect(const HopAnswer& answer)
{
    return answer.status >= 300 && answer.status < 400 && answer.status != 304 && !answer.location.empty();
}

// The admission's refusal as the fetch's end.
Outcome OutcomeOf(HopTicket::Verdict verdict)
{
    switch (verdict) {
    case HopTicket::Verdict::RobotsDenied:
        return Outcome::RobotsDenied;
    case HopTicket::Verdict::NotAllowed:
        return Outcome::NotAllowed;
    case HopTicket::Verdict::CertificateError:
        return Outcome::CertificateError;
    case HopTicket::Verdict::Cancelled:
        return Outcome::Cancelled;
    case HopTicket::Verdict::NoAnswer:
    case HopTicket::Verdict::Go:
        break;
    }
    return Outcome::NoAnswer;
}

} // namespace

FetchResult FetchPage(const std::string& url, const FetchSettings& settings, const std::atomic<bool>* cancel,
                      HopAdmission* admission)
{
    Clock::duration onNetwork{0};
    FetchResult result;
    result.finalUrl = url;
    if (cancel != nullptr && cancel->load())
        return Ended(std::move(result), Outcome::Cancelled, "取りやめた");
    UrlVerdict target = CheckSiteUrl(url, settings.allowPrivateSites);
    if (!target.allowed)
        return Ended(std::move(result), Outcome::NotAllowed, target.reason);
    if (!CurlReady())
        return Ended(std::move(result), Outcome::NoAnswer, "通信の準備ができない");
    // Declared in this order so the easy handle goes first, as libcurl asks.
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!multi || !easy)
        return Ended(std::move(result), Outcome::NoAnswer, "通信の準備ができない");

    for (;;) {
        result.finalUrl = target.url;
        const auto timeLeft = settings.deadline - std::chrono::duration_cast<std::chrono::milliseconds>(onNetwork);
        if (timeLeft.count() <= 0)
            return Ended(std::move(result), Outcome::NoAnswer, "時間切れ（転送の途中）");
        HopTicket ticket;
        if (admission != nullptr) {
            ticket = admission->Admit(target.url);
            if (ticket.verdict != HopTicket::Verdict::Go)
                return Ended(std::move(result), OutcomeOf(ticket.verdict), ticket.reason);
        }
        const Clock::time_point sent = Clock::now();
        ++result.requests;
        HopAnswer answer = FetchHop(multi.get(), easy.get(), target.url, ticket.pinned, settings, timeLeft, cancel);
        onNetwork += Clock::now() - sent;
        // The hop has ended: its host's pause starts now, before the next hop asks.
        ticket.pass.reset();
        switch (answer.end) {
        case HopAnswer::End::CertificateFailed:
            return Ended(std::move(result), Outcome::CertificateError, answer.error);
        case HopAnswer::End::Cancelled:
            return Ended(std::move(result), Outcome::Cancelled, answer.error);
        case HopAnswer::End::PeerRefused:
            return Ended(std::move(result), Outcome::NotAllowed, answer.error);
        case HopAnswer::End::Failed:
            return Ended(std::move(result), Outcome::NoAnswer, answer.error);
        case HopAnswer::End::Answered:
            break;
        }
        result.status = answer.status;
        result.contentType = std::move(answer.contentType);
        if (!IsRedirect(answer)) {
            result.body = std::move(answer.body);
            result.bodyCut = answer.bodyCut;
            return Ended(std::move(result), Outcome::Answered, {});
        }
        if (result.redirects >= settings.maxRedirects) {
            return Ended(std::move(result), Outcome::NoAnswer,
                         "転送が多すぎる（" + std::to_string(settings.maxRedirects) + " 回まで）");
        }
        UrlVerdict next = CheckRedirectTarget(target.url, answer.location, settings.allowPrivateSites);
        if (!next.allowed)
            return Ended(std::move(result), Outcome::NotAllowed, next.reason);
        target = std::move(next);
        ++result.redirects;
    }
}

} // namespace lumio::contacts
