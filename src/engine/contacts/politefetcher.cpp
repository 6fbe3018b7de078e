#include "engine/contacts/politefetcher.h"

#include "engine/contacts/hopadmission.h"
#include "engine/contacts/hostkeys.h"
#include "engine/contacts/weburl.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace lumio::contacts {
namespace {

// A Crawl-delay beyond this is taken as a refusal: a shop's two pages would take minutes.
constexpr double kLongestCrawlDelaySeconds = 60;

// The turn of one request at the gate, under every key of its host.
HopTicket Turn(OriginGate& gate, const UrlParts& url, std::chrono::milliseconds delay, const std::atomic<bool>& cancel)
{
    HopTicket ticket;
    HostAddresses host = ResolveHost(url);
    if (host.addresses.empty()) {
        ticket.verdict = HopTicket::Verdict::NoAnswer;
        ticket.reason = "名前を引けない（" + url.host + "）";
        return ticket;
    }
    ticket.pass = gate.Enter(std::move(host.keys), delay, &cancel);
    if (!ticket.pass) {
        ticket.verdict = HopTicket::Verdict::Cancelled;
        ticket.reason = "取りやめた";
        return ticket;
    }
    ticket.pinned = std::move(host.pinned);
    return ticket;
}

HopTicket Refusal(HopTicket::Verdict verdict, std::string reason)
{
    HopTicket ticket;
    ticket.verdict = verdict;
    ticket.reason = std::move(reason);
    return ticket;
}

} // namespace

std::string OriginOf(const UrlParts& url)
{
    return url.scheme + "://" + url.host + ":" + std::to_string(url.port);
}

std::string PathAndQuery(const UrlParts& url)
{
    return url.query.empty() ? url.path : url.path + "?" + url.query;
}

// The hops of a robots.txt: paced like any request; robots.txt itself is always allowed.
class PoliteFetcher::RobotsAdmission final : public HopAdmission {
public:
    RobotsAdmission(OriginGate& gate, const std::atomic<bool>& cancel) : gate_(gate), cancel_(cancel) {}
    HopTicket Admit(const std::string& url) override
    {
        const std::optional<UrlParts> parts = ParseHttpUrl(url);
        if (!parts)
            return Refusal(HopTicket::Verdict::NotAllowed, "URLを読めない");
        return Turn(gate_, *parts, std::chrono::milliseconds(1000), cancel_);
    }

private:
    OriginGate& gate_;
    const std::atomic<bool>& cancel_;
};

// The hops of a page: each obeys its origin's robots.txt and waits for its host.
class PoliteFetcher::PageAdmission final : public HopAdmission {
public:
    explicit PageAdmission(PoliteFetcher& fetcher) : fetcher_(fetcher) {}
    bool answered = false;

    HopTicket Admit(const std::string& url) override
    {
        const std::optional<UrlParts> parts = ParseHttpUrl(url);
        if (!parts)
            return Refusal(HopTicket::Verdict::NotAllowed, "URLを読めない");
        const OriginRules rules = fetcher_.RulesOf(OriginOf(*parts));
        answered = answered || rules.answered;
        switch (rules.kind) {
        case OriginRules::Kind::Pending:
        case OriginRules::Kind::Cancelled:
            return Refusal(HopTicket::Verdict::Cancelled, "取りやめた");
        case OriginRules::Kind::NotAllowed:
            return Refusal(HopTicket::Verdict::NotAllowed, "robots.txt の転送先が対象外");
        case OriginRules::Kind::NoAnswer:
            return Refusal(HopTicket::Verdict::NoAnswer, "robots.txt に応答がない");
        case OriginRules::Kind::CertificateError:
            return Refusal(HopTicket::Verdict::CertificateError, "robots.txt の証明書を確かめられない");
        case OriginRules::Kind::TooSlow:
            return Refusal(HopTicket::Verdict::RobotsDenied, "robots.txt の Crawl-delay が長すぎる");
        case OriginRules::Kind::Rules:
            break;
        }
        if (!rules.rules.Allows(PathAndQuery(*parts)))
            return Refusal(HopTicket::Verdict::RobotsDenied, "robots.txt が許さない");
        return Turn(fetcher_.gate_, *parts, rules.delay, fetcher_.cancel_);
    }

private:
    PoliteFetcher& fetcher_;
};

PoliteFetcher::PoliteFetcher(FetchSettings settings, OriginGate& gate, const std::atomic<bool>& cancel)
    : settings_(std::move(settings)), gate_(gate), cancel_(cancel)
{
}

PoliteFetcher::Fetched PoliteFetcher::Fetch(const std::string& url)
{
    PageAdmission admission(*this);
    Fetched fetched;
    fetched.result = FetchPage(url, settings_, &cancel_, &admission);
    // A certificate that failed the check came from a server that answered: the network is up.
    fetched.answered = admission.answered || fetched.result.outcome == FetchResult::Outcome::Answered
                    || fetched.result.outcome == FetchResult::Outcome::CertificateError;
    return fetched;
}

OriginRules PoliteFetcher::ReadRules(const std::string& origin)
{
    OriginRules rules;
    FetchSettings settings = settings_;
    settings.maxRedirects = std::max(settings.maxRedirects, kRobotsRedirects);
    RobotsAdmission admission(gate_, cancel_);
    const FetchResult robots = FetchPage(origin + "/robots.txt", settings, &cancel_, &admission);
    switch (robots.outcome) {
    case FetchResult::Outcome::Cancelled:
        rules.kind = OriginRules::Kind::Cancelled;
        return rules;
    case FetchResult::Outcome::NotAllowed:
        rules.kind = OriginRules::Kind::NotAllowed;
        return rules;
    case FetchResult::Outcome::CertificateError:
        rules.kind = OriginRules::Kind::CertificateError;
        return rules;
    case FetchResult::Outcome::NoAnswer:
    case FetchResult::Outcome::RobotsDenied:
        rules.kind = OriginRules::Kind::NoAnswer;
        return rules;
    case FetchResult::Outcome::Answered:
        break;
    }
    rules.answered = true;
    // A server error, or 429 (the site asks to be left alone for now): no answer, and a
    // later pass asks again.
    if (robots.status >= 500 || robots.status == 429) {
        rules.kind = OriginRules::Kind::NoAnswer;
        return rules;
    }
    // Any other answer that is not a success (4xx, a redirect without an end) allows all.
    rules.rules = robots.status >= 200 && robots.status < 300 ? ParseRobots(robots.body) : RobotsRules::AllowAll();
    const double seconds = rules.rules.CrawlDelaySeconds().value_or(0);
    if (seconds > kLongestCrawlDelaySeconds) {
        rules.kind = OriginRules::Kind::TooSlow;
        return rules;
    }
    rules.kind = OriginRules::Kind::Rules;
    rules.delay = std::max(std::chrono::milliseconds(1000),
                           std::chrono::milliseconds(static_cast<long long>(std::ceil(seconds * 1000))));
    return rules;
}

OriginRules PoliteFetcher::RulesOf(const std::string& origin)
{
    std::unique_lock lock(mutex_);
    if (!origins_.try_emplace(origin).second) {
        // Looked up again at every wake: a read the stop cut short erases its entry.
        auto it = origins_.end();
        ruled_.wait(lock, [&] {
            it = origins_.find(origin);
            return it == origins_.end() || it->second.kind != OriginRules::Kind::Pending;
        });
        if (it == origins_.end()) {
            OriginRules cancelled;
            cancelled.kind = OriginRules::Kind::Cancelled;
            return cancelled;
        }
        return it->second;
    }
    lock.unlock();
    OriginRules rules = ReadRules(origin);
    lock.lock();
    // A read cut short by the stop is read again by the next pass, not remembered.
    if (rules.kind == OriginRules::Kind::Cancelled)
        origins_.erase(origin);
    else
        origins_[origin] = rules;
    ruled_.notify_all();
    return rules;
}

} // namespace lumio::contacts
