/*
 * Settles a row for every shop of a contact pass and journals it as it comes. Prepare takes the
 * journal's results, then settles shops that need no visit or have a recent history entry, and
 * groups the rest by site URL. VisitSites then runs worker threads: each pulls a site index from a
 * SiteSchedule, visits that site once and finishes all of its shops. mutex_ guards the results,
 * the counts and the held-back list. Results that IsTriedAgain accepts stay out of the journal
 * until some request of the pass gets an answer, so a pass run with the network down leaves them
 * to be tried again. Prepare must run before VisitSites, and Rows and RecordInHistory read the
 * results afterwards.
 */
#include "engine/contactpass/contactshops.h"

#include "engine/contactpass/contactvisit.h"
#include "engine/contacts/origingate.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

namespace lumio {
namespace {

// "yyyymmdd" as days since 1970-01-01; -1 for anything else.
long DayOf(const std::string& yyyymmdd)
{
    // Only eight ASCII digits pass this test. A month of 13, or a day past the end of its month,
    // then fails ok() below and also gives -1.
    if (yyyymmdd.size() != 8
        || !std::all_of(yyyymmdd.begin(), yyyymmdd.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    const std::chrono::year_month_day day{std::chrono::year(std::stoi(yyyymmdd.substr(0, 4))),
                                          std::chrono::month(static_cast<unsigned>(std::stoi(yyyymmdd.substr(4, 2)))),
                                          std::chrono::day(static_cast<unsigned>(std::stoi(yyyymmdd.substr(6, 2))))};
    if (!day.ok())
        return -1;
    // sys_days counts whole days since the Unix epoch, so two consecutive days differ by 1 and a
    // subtraction gives an age in days.
    return static_cast<long>(std::chrono::sys_days(day).time_since_epoch().count());
}

std::optional<ContactState> StateOfText(const std::string& text)
{
    // Reverses ContactStateText over the listed states only. Text of any other state gives none,
    // and that history entry is then not reused.
    for (ContactState state :
         {ContactState::NoSite, ContactState::AddressRefused, ContactState::RobotsDenied, ContactState::NoAnswer,
          ContactState::Found, ContactState::NoContact, ContactState::CertificateError}) {
        if (ContactStateText(state) == text)
            return state;
    }
    return std::nullopt;
}

// Worker threads per request slot: a visit waiting between its own requests (its host's
// pause, a robots.txt) frees its slot, so more sites than slots are under way. Sites of a
// busy host wait in the schedule and hold no worker.
constexpr std::size_t kWorkersPerSlot = 4;

} // namespace

ContactShops::ContactShops(const std::vector<ContactEntry>& entries, const ContactPassJob& job, ContactJournal& journal,
                           PlaceHistory* history, ContactProgress& progress, const std::atomic<bool>& stop)
    : entries_(entries), job_(job), journal_(journal), history_(history), progress_(progress), stop_(stop),
      results_(entries.size()), reusedShop_(entries.size(), false)
{
}

std::optional<ContactRow> ContactShops::FromHistory(const ContactEntry& entry)
{
    // With no history or no place id, the shop goes to a visit.
    if (!history_ || entry.placeId.empty())
        return std::nullopt;
    std::optional<KnownContacts> known;
    try {
        known = history_->ContactsOf(entry.placeId);
    } catch (const HistoryError&) {
        // After one error every later shop skips the history; RecordInHistory takes its own
        // history argument.
        history_ = nullptr; // visited instead: nothing is lost
        return std::nullopt;
    }
    if (!known)
        return std::nullopt;
    // Example with maxAgeDays 30: a check 29 days old is reused and one 30 days old is not. A date
    // after today, or one that cannot be read, is never reused.
    const long checked = DayOf(known->checkedOn);
    const long today = DayOf(job_.today);
    const std::optional<ContactState> state = StateOfText(known->state);
    // Recent enough, of the same site, and never a visit that got no answer.
    if (checked < 0 || today < checked || today - checked >= job_.maxAgeDays || !state
        || known->site != SiteUrlOfHomePage(entry.homePage) || IsTriedAgain(*state))
        return std::nullopt;
    ContactRow row;
    row.inquiryForm = known->inquiryForm;
    row.emails = known->emails;
    row.sns = known->sns;
    row.refusal = known->refusal;
    row.state = *state;
    return row;
}

void ContactShops::Finish(std::size_t shop, ContactRow result, bool reused)
{
    // While answered_ is false, a result that IsTriedAgain accepts is kept only in memory, so a
    // pass that reaches nobody does not journal it.
    const bool heldBack = IsTriedAgain(result.state) && !answered_;
    if (heldBack)
        heldBack_.push_back(shop);
    else
        journal_.Append(shop, result);
    results_[shop] = std::move(result);
    reusedShop_[shop] = reused;
    // done_ also counts shops taken from the journal or settled in Prepare, so VisitSites can
    // compare it with the number of entries.
    ++done_;
    // This is called under mutex_, which is why progress calls come one at a time.
    progress_.ShopDone(done_, static_cast<int>(entries_.size()), entries_[shop].name);
}

void ContactShops::Prepare(ContactResults done, std::set<std::size_t> retried)
{
    // Locked because Finish expects its caller to hold mutex_.
    std::lock_guard lock(mutex_);
    retried_ = std::move(retried);
    for (auto& [shop, result] : done) {
        // A journal entry whose index lies beyond the input's shops is ignored.
        if (shop < results_.size()) {
            results_[shop] = std::move(result);
            ++done_;
        }
    }
    progress_.Begin(static_cast<int>(entries_.size()), done_);
    // Shops that share a site URL share one visit; for example, three shops of one chain site make
    // one Site with three shops.
    std::map<std::string, std::size_t> siteOf;
    for (std::size_t shop = 0; shop < entries_.size(); ++shop) {
        if (results_[shop])
            continue;
        const ContactEntry& entry = entries_[shop];
        const std::string site = SiteUrlOfHomePage(entry.homePage);
        // The order matters: a site decided without a visit comes first, then the history, and
        // only then a visit.
        if (std::optional<ContactRow> decided = SiteNotVisited(site, job_.fetch.allowPrivateSites)) {
            Finish(shop, std::move(*decided), false);
        } else if (std::optional<ContactRow> known = FromHistory(entry)) {
            ++reused_;
            Finish(shop, std::move(*known), true);
        } else {
            const auto [it, added] = siteOf.try_emplace(site, sites_.size());
            if (added)
                sites_.push_back({site, {}});
            sites_[it->second].shops.push_back(shop);
        }
    }
}

void ContactShops::Work(SiteVisitor& visitor, SiteSchedule& schedule)
{
    // Next gives none on stop or once every site has been handed out, which ends this worker.
    while (const std::optional<std::size_t> next = schedule.Next()) {
        const std::size_t k = *next;
        const SiteVisit visit = visitor.Visit(sites_[k].url);
        // Done is called before taking mutex_, so the host is free for other workers as soon as
        // its requests are over.
        schedule.Done(k);
        // The shops of a cancelled visit keep no result, so Rows leaves them out and the journal
        // does not hold them.
        if (visit.cancelled)
            return;
        std::lock_guard lock(mutex_);
        const std::vector<std::size_t>& shops = sites_[k].shops;
        // A site the address rule refused was never asked: it tells nothing of the network.
        const bool asked = visit.answered || visit.found.state != ContactState::AddressRefused;
        // Only asked sites serving at least one shop outside retried_ count here. A continued pass
        // whose only visits are retries that go unanswered again is therefore not reported as
        // nothing answered.
        freshTried_ +=
            asked && std::any_of(shops.begin(), shops.end(), [&](std::size_t shop) { return !retried_.contains(shop); })
                ? 1
                : 0;
        visited_ += visit.visited ? 1 : 0;
        // The first answer of the pass releases every held-back result into the journal. From then
        // on, Finish journals unanswered results at once.
        if (visit.answered && !answered_) {
            answered_ = true;
            for (const std::size_t shop : heldBack_)
                journal_.Append(shop, *results_[shop]);
            heldBack_.clear();
        }
        // Every shop of the site gets a copy of the same found row.
        for (const std::size_t shop : sites_[k].shops)
            Finish(shop, visit.found, false);
    }
}

void ContactShops::KeepHeldBack()
{
    std::lock_guard lock(mutex_);
    // These are journaled whether or not anything has answered.
    for (const std::size_t shop : heldBack_)
        journal_.Append(shop, *results_[shop]);
    heldBack_.clear();
}

void ContactShops::VisitSites()
{
    if (sites_.empty())
        return;
    // One gate serves both the visitor's fetches and the schedule, which asks it when each host's
    // pause is over.
    contacts::OriginGate gate(job_.originsAtOnce);
    contacts::FetchSettings settings = job_.fetch;
    SiteVisitor visitor(settings, gate, stop_);
    std::vector<std::string> urls;
    for (const Site& site : sites_)
        urls.push_back(site.url);
    SiteSchedule schedule(urls, gate, stop_);
    // For example, originsAtOnce 8 gives up to 32 workers, but never more workers than sites; a
    // value of 0 counts as 1.
    const std::size_t workers = std::min(sites_.size(), std::max<std::size_t>(1, job_.originsAtOnce) * kWorkersPerSlot);
    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (std::size_t k = 0; k < workers; ++k)
        threads.emplace_back([&] { Work(visitor, schedule); });
    // The stop request also ends the waits at the gate.
    while (true) {
        // Polls every 50 ms. On a stop, cancelled visits leave shops unfinished, so only the stop
        // flag ends this loop.
        bool allDone = false;
        {
            std::lock_guard lock(mutex_);
            allDone = done_ == static_cast<int>(entries_.size());
        }
        if (allDone || stop_.load())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Waking the gate and the schedule lets waiting workers see the stop and return, so the join
    // below can finish.
    gate.WakeAll();
    schedule.WakeAll();
    for (std::thread& thread : threads)
        thread.join();
}

std::vector<ContactRow> ContactShops::Rows() const
{
    std::lock_guard lock(mutex_);
    std::vector<ContactRow> rows;
    for (std::size_t shop = 0; shop < entries_.size(); ++shop) {
        // A shop without a result, as after a stop, is left out, so there can be fewer rows than
        // entries.
        if (!results_[shop])
            continue;
        ContactRow row = *results_[shop];
        row.name = entries_[shop].name;
        row.pageUrl = entries_[shop].pageUrl;
        // A user name or password in the cell is not repeated in the output.
        row.homePage = HomePageWithoutUserInfo(entries_[shop].homePage);
        rows.push_back(std::move(row));
    }
    return rows;
}

void ContactShops::RecordInHistory(PlaceHistory& history) const
{
    std::vector<std::pair<std::string, KnownContacts>> places;
    {
        std::lock_guard lock(mutex_);
        for (std::size_t shop = 0; shop < entries_.size(); ++shop) {
            const ContactEntry& entry = entries_[shop];
            // A shop without a site has nothing to keep; one taken from the history keeps its date.
            if (!results_[shop] || reusedShop_[shop] || entry.placeId.empty()
                || results_[shop]->state == ContactState::NoSite)
                continue;
            const ContactRow& row = *results_[shop];
            // The history keeps the site URL that FromHistory compares against, and today's date
            // as the day the site was checked.
            places.push_back({entry.placeId,
                              {SiteUrlOfHomePage(entry.homePage), job_.today, row.inquiryForm, row.emails, row.sns,
                               row.refusal, std::string(ContactStateText(row.state))}});
        }
    }
    // A history error is swallowed, and the pass outcome does not change.
    try {
        history.RecordContacts(places);
    } catch (const HistoryError&) {
        // The output is written; a later pass visits these sites again.
    }
}

} // namespace lumio
