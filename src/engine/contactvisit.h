// One shop's site visited politely: robots.txt of its origin (read once for every site on
// it), the home page, and at most one contact page, each request through the pass's gate;
// what the pages say about contacting the shop.
#pragma once

#include "contactoutput.h"
#include "contacts/origingate.h"
#include "contacts/robotsrules.h"
#include "contacts/sitefetcher.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace lumio {

// What a visit found: the row's contact fields and state (name and URLs stay empty).
struct SiteVisit {
    ContactRow found;
    bool answered = false;  // a server of the site answered at least one request
    bool cancelled = false; // the pass was stopped before the visit ended: nothing to keep
    bool visited = false;   // the home page was asked for
};

// The address of a shop's site as its ホームページ cell holds it: the harvest writes the
// service's text, whose slashes are escaped ("https:\/\/shop.jp\/"); blanks around are dropped.
std::string SiteUrlOfHomePage(std::string_view homePage);

// The state of a shop without a site to visit, or none: no ホームページ, not http(s), or
// a portal or SNS page (whose profile goes to SNS). Asks nothing of the network.
std::optional<ContactRow> SiteNotVisited(const std::string& homePage, bool allowPrivateSites);

class SiteVisitor {
public:
    SiteVisitor(contacts::FetchSettings settings, contacts::OriginGate& gate, const std::atomic<bool>& cancel);

    // Visits the site of `homePage` (safe to call from several threads at once).
    SiteVisit Visit(const std::string& homePage);

private:
    // robots.txt of one origin, as the visits of its sites obey it.
    struct OriginRules {
        enum class Kind { Pending, Rules, TooSlow, NoAnswer, NotAllowed, Cancelled } kind = Kind::Pending;
        contacts::RobotsRules rules;
        std::chrono::milliseconds delay{1000};
        bool answered = false;
    };
    // The origin's rules, read once: the first visit asks, the others wait for its answer.
    OriginRules RulesOf(const std::string& origin);
    OriginRules ReadRules(const std::string& origin);
    // One request through the gate; Cancelled when the pass stopped while waiting.
    contacts::FetchResult Get(const std::string& url, const std::string& origin, std::chrono::milliseconds delay);

    const contacts::FetchSettings settings_;
    contacts::OriginGate& gate_;
    const std::atomic<bool>& cancel_;
    std::mutex mutex_;
    std::condition_variable ruled_;
    std::map<std::string, OriginRules> origins_;
};

} // namespace lumio
