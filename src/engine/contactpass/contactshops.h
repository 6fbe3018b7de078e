// Private to the engine. The shops of one contact pass: each one's result taken from the
// journal, decided without a visit (no site, the history), or found by visiting its site
// on worker threads; every result recorded in the journal as it comes.
#pragma once

#include "engine/contactpass/contactinput.h"
#include "engine/contactpass/contactjournal.h"
#include "engine/contactpass/contactpass.h"
#include "engine/contactpass/contactschedule.h"
#include "engine/contactpass/contactvisit.h"
#include "engine/history/placehistory.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumio {

class ContactShops {
public:
    ContactShops(const std::vector<ContactEntry>& entries, const ContactPassJob& job, ContactJournal& journal,
                 PlaceHistory* history, ContactProgress& progress, const std::atomic<bool>& stop);

    // Takes the journal's results and decides every shop that needs no visit. `retried`:
    // shops the journal holds as 応答なし, visited once more.
    void Prepare(ContactResults done, std::set<std::size_t> retried);
    // Visits the sites left, `job.originsAtOnce` requests at a time, until all are done or
    // the stop request comes.
    void VisitSites();

    // Sites were tried, not one request got an answer, and some had not gone unanswered
    // before: the network is probably down. A site that goes unanswered twice is 応答なし.
    // Sites the address rule refused (対象外のアドレス) were not tried.
    bool NothingAnswered() const { return freshTried_ > 0 && !answered_; }
    // The 応答なし held back while nothing answered go into the journal: a pass continued
    // after them tries them once more.
    void KeepHeldBack();
    int Visited() const { return visited_; }
    int Reused() const { return reused_; }
    // The rows of the shops done, in the input's order (every shop when all are done).
    std::vector<ContactRow> Rows() const;
    // What the pass found, by place, for a later pass.
    void RecordInHistory(PlaceHistory& history) const;

private:
    // The site of one or more shops (a chain's shops may share one).
    struct Site {
        std::string url;
        std::vector<std::size_t> shops;
    };
    std::optional<ContactRow> FromHistory(const ContactEntry& entry);
    // Records a shop's result (mutex held by the caller).
    void Finish(std::size_t shop, ContactRow result, bool reused);
    void Work(SiteVisitor& visitor, SiteSchedule& schedule);

    const std::vector<ContactEntry>& entries_;
    const ContactPassJob& job_;
    ContactJournal& journal_;
    PlaceHistory* history_;
    ContactProgress& progress_;
    const std::atomic<bool>& stop_;

    std::vector<Site> sites_;
    mutable std::mutex mutex_;
    std::vector<std::optional<ContactRow>> results_;
    std::vector<bool> reusedShop_;
    // 応答なし before any answer of the pass: journaled only once something answered, so that a
    // pass that reached nobody (the network down) tries them all again when continued.
    std::vector<std::size_t> heldBack_;
    int done_ = 0;
    std::set<std::size_t> retried_;
    int freshTried_ = 0;
    bool answered_ = false;
    int visited_ = 0;
    int reused_ = 0;
};

} // namespace lumio
