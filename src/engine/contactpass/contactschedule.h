// Private to the engine. The order in which a contact pass takes up its sites: a worker
// takes a site whose host is idle (no visit of it under way, its pause over), so the sites
// of a busy host wait in their queue without holding a worker, and other hosts go on.
#pragma once

#include "engine/contacts/origingate.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lumio {

class SiteSchedule {
public:
    // `siteUrls` by site index; `gate` tells when a host's pause is over.
    SiteSchedule(const std::vector<std::string>& siteUrls, const contacts::OriginGate& gate,
                 const std::atomic<bool>& stop);

    // The next site to visit: of a host without a visit under way, whose pause is over.
    // Waits while every host with sites left is busy; none when all are taken or on stop.
    std::optional<std::size_t> Next();
    // The visit of `site` (given by Next) has ended: its host may be taken up again.
    void Done(std::size_t site);
    // Wakes every waiting Next, so it sees the stop request.
    void WakeAll();

private:
    struct Host {
        std::string key; // the gate's key of its name
        std::deque<std::size_t> sites;
        bool visiting = false;
        std::list<std::size_t>::iterator open;
    };

    const contacts::OriginGate& gate_;
    const std::atomic<bool>& stop_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Host> hosts_;
    std::vector<std::size_t> hostOf_;  // by site
    std::list<std::size_t> openHosts_; // hosts with sites left or a visit under way, in input order
    std::size_t sitesLeft_ = 0;
};

} // namespace lumio
