#include "engine/contactpass/contactvisit.h"

#include "engine/contacts/contactlinks.h"
#include "engine/contacts/emailfinder.h"
#include "engine/contacts/htmlpage.h"
#include "engine/contacts/inquiryform.h"
#include "engine/contacts/salesrefusal.h"
#include "engine/contacts/siteurl.h"
#include "engine/contacts/snslinks.h"
#include "engine/contacts/weburl.h"

#include <optional>
#include <vector>

namespace lumio {

using namespace contacts;

namespace {

// The state of a site whose home page was not read as an answer.
ContactState StateOfUnread(const FetchResult& home)
{
    switch (home.outcome) {
    case FetchResult::Outcome::NotAllowed:
        return ContactState::AddressRefused;
    case FetchResult::Outcome::RobotsDenied:
        return ContactState::RobotsDenied;
    case FetchResult::Outcome::CertificateError:
        return ContactState::CertificateError;
    case FetchResult::Outcome::Answered:
    case FetchResult::Outcome::NoAnswer:
    case FetchResult::Outcome::Cancelled:
        break;
    }
    return ContactState::NoAnswer;
}

} // namespace

SiteVisitor::SiteVisitor(FetchSettings settings, OriginGate& gate, const std::atomic<bool>& cancel)
    : fetcher_(std::move(settings), gate, cancel)
{
}

bool SiteVisitor::ReadContactPage(const PageContent& home, std::vector<PageContent>& pages)
{
    const bool allowPrivate = fetcher_.Settings().allowPrivateSites;
    // One contact page: the first candidate robots.txt of its origin allows.
    for (const std::string& candidate : ContactPageCandidates(home)) {
        const std::optional<UrlParts> url = ParseHttpUrl(candidate);
        if (!url || !CheckSiteUrl(candidate, allowPrivate).allowed)
            continue;
        const OriginRules rules = fetcher_.RulesOf(OriginOf(*url));
        if (rules.kind == OriginRules::Kind::Cancelled)
            return false;
        if (rules.kind != OriginRules::Kind::Rules || !rules.rules.Allows(PathAndQuery(*url)))
            continue;
        // Its redirects obey robots.txt too: a hop into a refused folder ends it unread.
        const FetchResult reply = fetcher_.Fetch(candidate).result;
        if (reply.outcome == FetchResult::Outcome::Cancelled)
            return false;
        if (reply.outcome == FetchResult::Outcome::Answered && reply.status < 400)
            pages.insert(pages.begin(), ReadPage(reply.body, reply.contentType, reply.finalUrl));
        break;
    }
    return true;
}

SiteVisit SiteVisitor::Visit(const std::string& homePage)
{
    SiteVisit visit;
    const UrlVerdict checked = CheckSiteUrl(homePage, fetcher_.Settings().allowPrivateSites);
    const std::optional<UrlParts> home = ParseHttpUrl(checked.url);
    if (!checked.allowed || !home) {
        visit.found.state = ContactState::AddressRefused;
        return visit;
    }
    const PoliteFetcher::Fetched homeFetch = fetcher_.Fetch(checked.url);
    const FetchResult& homeReply = homeFetch.result;
    visit.answered = homeFetch.answered;
    visit.visited = homeReply.requests > 0;
    if (homeReply.outcome == FetchResult::Outcome::Cancelled) {
        visit.cancelled = true;
        return visit;
    }
    if (homeReply.outcome != FetchResult::Outcome::Answered || homeReply.status >= 400) {
        visit.found.state = StateOfUnread(homeReply);
        return visit;
    }
    const PageContent homeContent = ReadPage(homeReply.body, homeReply.contentType, homeReply.finalUrl);
    std::vector<PageContent> pages{homeContent};
    if (!ReadContactPage(homeContent, pages)) {
        visit.cancelled = true;
        return visit;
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
