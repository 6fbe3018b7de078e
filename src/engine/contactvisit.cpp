#include "contactvisit.h"

#include "contacts/contactlinks.h"
#include "contacts/emailfinder.h"
#include "contacts/htmlpage.h"
#include "contacts/inquiryform.h"
#include "contacts/salesrefusal.h"
#include "contacts/siteurl.h"
#include "contacts/snslinks.h"
#include "contacts/weburl.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace lumio {

using namespace contacts;

namespace {

// A Crawl-delay beyond this is taken as a refusal: a shop's two pages would take minutes.
constexpr double kLongestCrawlDelaySeconds = 60;

std::string OriginOf(const UrlParts& url)
{
    return url.scheme + "://" + url.host + ":" + std::to_string(url.port);
}

std::string PathAndQuery(const UrlParts& url)
{
    return url.query.empty() ? url.path : url.path + "?" + url.query;
}

ContactRow WithState(ContactState state)
{
    ContactRow row;
    row.state = state;
    return row;
}

} // namespace

std::string SiteUrlOfHomePage(std::string_view homePage)
{
    const std::size_t first = homePage.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    homePage = homePage.substr(first, homePage.find_last_not_of(" \t\r\n") - first + 1);
    std::string url;
    url.reserve(homePage.size());
    for (std::size_t k = 0; k < homePage.size(); ++k) {
        if (homePage[k] == '\\' && k + 1 < homePage.size() && homePage[k + 1] == '/')
            continue;
        url += homePage[k];
    }
    return url;
}

std::optional<ContactRow> SiteNotVisited(const std::string& homePage, bool allowPrivateSites)
{
    const std::optional<UrlParts> url = ParseHttpUrl(homePage);
    if (!url)
        return WithState(ContactState::NoSite);
    if (IsPortalOrSnsSite(homePage)) {
        ContactRow row = WithState(ContactState::NoSite);
        if (std::optional<std::string> profile = SnsProfileUrl(homePage))
            row.sns.push_back(std::move(*profile));
        return row;
    }
    if (!CheckSiteUrl(homePage, allowPrivateSites).allowed)
        return WithState(ContactState::AddressRefused);
    return std::nullopt;
}

SiteVisitor::SiteVisitor(FetchSettings settings, OriginGate& gate, const std::atomic<bool>& cancel)
    : settings_(std::move(settings)), gate_(gate), cancel_(cancel)
{
}

FetchResult SiteVisitor::Get(const std::string& url, const std::string& origin, std::chrono::milliseconds delay)
{
    std::optional<OriginGate::Pass> pass = gate_.Enter(origin, delay, &cancel_);
    if (!pass) {
        FetchResult cancelled;
        cancelled.outcome = FetchResult::Outcome::Cancelled;
        return cancelled;
    }
    return FetchPage(url, settings_, &cancel_);
}

SiteVisitor::OriginRules SiteVisitor::ReadRules(const std::string& origin)
{
    OriginRules rules;
    const FetchResult robots = Get(origin + "/robots.txt", origin, std::chrono::milliseconds(1000));
    switch (robots.outcome) {
    case FetchResult::Outcome::Cancelled:
        rules.kind = OriginRules::Kind::Cancelled;
        return rules;
    case FetchResult::Outcome::NotAllowed:
        rules.kind = OriginRules::Kind::NotAllowed;
        return rules;
    case FetchResult::Outcome::NoAnswer:
        rules.kind = OriginRules::Kind::NoAnswer;
        return rules;
    case FetchResult::Outcome::Answered:
        break;
    }
    rules.answered = true;
    if (robots.status >= 500) {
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

SiteVisitor::OriginRules SiteVisitor::RulesOf(const std::string& origin)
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

SiteVisit SiteVisitor::Visit(const std::string& homePage)
{
    SiteVisit visit;
    const UrlVerdict checked = CheckSiteUrl(homePage, settings_.allowPrivateSites);
    const std::optional<UrlParts> home = ParseHttpUrl(checked.url);
    if (!checked.allowed || !home) {
        visit.found.state = ContactState::AddressRefused;
        return visit;
    }
    const std::string origin = OriginOf(*home);
    const OriginRules rules = RulesOf(origin);
    visit.answered = rules.answered;
    switch (rules.kind) {
    case OriginRules::Kind::Cancelled:
    case OriginRules::Kind::Pending:
        visit.cancelled = true;
        return visit;
    case OriginRules::Kind::NotAllowed:
        visit.found.state = ContactState::AddressRefused;
        return visit;
    case OriginRules::Kind::NoAnswer:
        visit.found.state = ContactState::NoAnswer;
        return visit;
    case OriginRules::Kind::TooSlow:
        visit.found.state = ContactState::RobotsDenied;
        return visit;
    case OriginRules::Kind::Rules:
        break;
    }
    if (!rules.rules.Allows(PathAndQuery(*home))) {
        visit.found.state = ContactState::RobotsDenied;
        return visit;
    }
    visit.visited = true;
    const FetchResult homeReply = Get(checked.url, origin, rules.delay);
    if (homeReply.outcome == FetchResult::Outcome::Cancelled) {
        visit.cancelled = true;
        return visit;
    }
    if (homeReply.outcome == FetchResult::Outcome::NotAllowed) {
        visit.found.state = ContactState::AddressRefused;
        return visit;
    }
    visit.answered = visit.answered || homeReply.outcome == FetchResult::Outcome::Answered;
    if (homeReply.outcome != FetchResult::Outcome::Answered || homeReply.status >= 400) {
        visit.found.state = ContactState::NoAnswer;
        return visit;
    }
    const PageContent homeContent = ReadPage(homeReply.body, homeReply.contentType, homeReply.finalUrl);
    std::vector<PageContent> pages{homeContent};

    // One contact page: the first candidate robots.txt of its origin allows.
    for (const std::string& candidate : ContactPageCandidates(homeContent)) {
        const std::optional<UrlParts> url = ParseHttpUrl(candidate);
        if (!url || !CheckSiteUrl(candidate, settings_.allowPrivateSites).allowed)
            continue;
        const std::string candidateOrigin = OriginOf(*url);
        const OriginRules candidateRules = candidateOrigin == origin ? rules : RulesOf(candidateOrigin);
        if (candidateRules.kind == OriginRules::Kind::Cancelled) {
            visit.cancelled = true;
            return visit;
        }
        if (candidateRules.kind != OriginRules::Kind::Rules || !candidateRules.rules.Allows(PathAndQuery(*url)))
            continue;
        const FetchResult contactReply = Get(candidate, candidateOrigin, candidateRules.delay);
        if (contactReply.outcome == FetchResult::Outcome::Cancelled) {
            visit.cancelled = true;
            return visit;
        }
        if (contactReply.outcome == FetchResult::Outcome::Answered && contactReply.status < 400)
            pages.insert(pages.begin(), ReadPage(contactReply.body, contactReply.contentType, contactReply.finalUrl));
        break;
    }

    // The contact page (first in `pages` when read) before the home page: its form wins.
    ContactRow& found = visit.found;
    for (const PageContent& page : pages) {
        if (found.inquiryForm.empty())
            found.inquiryForm = InquiryFormPage(page).value_or(GoogleFormsLink(page).value_or(""));
    }
    std::vector<std::string> emails;
    std::vector<const PageContent*> profilePages;
    for (const PageContent& page : pages) {
        const std::vector<std::string> onPage = EmailsInPage(page);
        emails.insert(emails.end(), onPage.begin(), onPage.end());
        found.refusal = found.refusal || HasSalesRefusal(page.visibleText);
    }
    // Profiles in the order of the visit: the home page first.
    for (auto page = pages.rbegin(); page != pages.rend(); ++page)
        profilePages.push_back(&*page);
    found.emails = RankEmails(std::move(emails), home->host);
    found.sns = SnsProfiles(profilePages);
    // 取得済 means a way to write to the shop: a form or an address (a profile alone is not).
    found.state = !found.inquiryForm.empty() || !found.emails.empty() ? ContactState::Found : ContactState::NoContact;
    return visit;
}

} // namespace lumio
