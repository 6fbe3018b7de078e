/*
 * Hands the sites of a contact pass to worker threads so that no two visits of one host run at
 * once, and no host is taken before the gate's pause for it is over. The constructor groups the
 * sites by host key into per-host queues, keeping input order. Next scans the open hosts under the
 * mutex and takes the front site of the first host that is idle and ready, marking that host as
 * visiting. Done clears the mark, drops a host whose queue is empty and wakes the waiters. Each
 * site that Next returns needs a Done for that same site, or its host stays busy for good.
 */
#include "engine/contactpass/contactschedule.h"

#include "engine/contacts/hostkeys.h"
#include "engine/contacts/weburl.h"

#include <map>

namespace lumio {

using TimePoint = contacts::OriginGate::TimePoint;

SiteSchedule::SiteSchedule(const std::vector<std::string>& siteUrls, const contacts::OriginGate& gate,
                           const std::atomic<bool>& stop)
    : gate_(gate), stop_(stop), hostOf_(siteUrls.size()), sitesLeft_(siteUrls.size())
{
    // Maps each host key to its index in hosts_; for example, two sites with one key share one
    // Host whose queue holds both.
    std::map<std::string, std::size_t> hostIndex;
    for (std::size_t site = 0; site < siteUrls.size(); ++site) {
        const std::optional<contacts::UrlParts> url = contacts::ParseHttpUrl(siteUrls[site]);
        // A site without a readable address is a host of its own: its visit says why.
        const std::string key = url ? contacts::HostNameKey(*url) : "site " + std::to_string(site);
        // A new key gets the next index in hosts_. Only a new key enters openHosts_, so that list
        // keeps the order in which hosts first appear.
        const auto [it, added] = hostIndex.try_emplace(key, hosts_.size());
        if (added) {
            hosts_.push_back({key, {}, false, {}});
            // The stored iterator lets Done erase the host without a search. Erasing other hosts
            // from a std::list leaves this iterator valid.
            hosts_.back().open = openHosts_.insert(openHosts_.end(), it->second);
        }
        hosts_[it->second].sites.push_back(site);
        hostOf_[site] = it->second;
    }
}

std::optional<std::size_t> SiteSchedule::Next()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        // Checked on every round, so a woken wait sees a stop. sitesLeft_ counts the sites not yet
        // handed out, not the visits still running.
        if (stop_.load() || sitesLeft_ == 0)
            return std::nullopt;
        const TimePoint now = std::chrono::steady_clock::now();
        TimePoint earliest = TimePoint::max();
        for (const std::size_t index : openHosts_) {
            Host& host = hosts_[index];
            if (host.visiting || host.sites.empty())
                continue;
            const TimePoint ready = gate_.ReadyAt(host.key);
            if (ready <= now) {
                const std::size_t site = host.sites.front();
                host.sites.pop_front();
                host.visiting = true;
                --sitesLeft_;
                return site;
            }
            // Only hosts that are idle but still pausing reach this line; their soonest ready time
            // bounds the wait below.
            earliest = std::min(earliest, ready);
        }
        // Every host with sites left is being visited or pausing: wait for a visit to end
        // or for the first pause to be over.
        if (earliest == TimePoint::max())
            changed_.wait(lock);
        else
            changed_.wait_until(lock, earliest);
    }
}

void SiteSchedule::Done(std::size_t site)
{
    {
        std::lock_guard lock(mutex_);
        Host& host = hosts_[hostOf_[site]];
        host.visiting = false;
        // A drained host whose visit has ended is never scanned again; a host that still has sites
        // keeps its place in the list.
        if (host.sites.empty())
            openHosts_.erase(host.open);
    }
    changed_.notify_all();
}

void SiteSchedule::WakeAll()
{
    {
        // Taking the mutex before notifying means a Next that has checked stop but not yet begun
        // its wait cannot miss this wake-up.
        std::lock_guard lock(mutex_);
    }
    changed_.notify_all();
}

} // namespace lumio
