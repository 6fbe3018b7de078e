// The polite fetches of the contact pass: every request (the first and every redirect) is
// one of its own, obeying the robots.txt of its origin (read once per origin) and waiting
// its turn at the gate, paced by host name and by the address it reaches.
#pragma once

#include "engine/contacts/origingate.h"
#include "engine/contacts/robotsrules.h"
#include "engine/contacts/sitefetcher.h"
#include "engine/contacts/weburl.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

namespace lumio::contacts {

// robots.txt of one origin, as the requests to it obey it.
struct OriginRules {
    enum class Kind { Pending, Rules, TooSlow, NoAnswer, CertificateError, NotAllowed, Cancelled } kind = Kind::Pending;
    RobotsRules rules;
    std::chrono::milliseconds delay{1000};
    bool answered = false; // its server answered the robots.txt request
};

// Redirects followed for a robots.txt (RFC 9309 asks for at least five).
inline constexpr int kRobotsRedirects = 5;

class PoliteFetcher {
public:
    // `gate` must outlive the fetcher.
    PoliteFetcher(FetchSettings settings, OriginGate& gate, const std::atomic<bool>& cancel);

    struct Fetched {
        FetchResult result;
        bool answered = false; // some server answered a request of this fetch (robots.txt too)
    };
    // A page, each hop admitted by its origin's robots.txt and paced (safe from several
    // threads at once). A hop robots.txt refuses ends it with Outcome::RobotsDenied.
    Fetched Fetch(const std::string& url);

    // The robots.txt of `origin` ("scheme://host:port"), read once: the first caller reads,
    // the others wait for its answer.
    OriginRules RulesOf(const std::string& origin);

    const FetchSettings& Settings() const { return settings_; }

private:
    class PageAdmission;
    class RobotsAdmission;
    OriginRules ReadRules(const std::string& origin);

    const FetchSettings settings_;
    OriginGate& gate_;
    const std::atomic<bool>& cancel_;
    std::mutex mutex_;
    std::condition_variable ruled_;
    std::map<std::string, OriginRules> origins_;
};

// "scheme://host:port" of a parsed URL: the unit robots.txt applies to.
std::string OriginOf(const UrlParts& url);
// The path with its query, as robots.txt rules are matched against it.
std::string PathAndQuery(const UrlParts& url);

} // namespace lumio::contacts
