// The site fetcher of the contact pass: one GET of a shop's own page, with its redirects,
// inside every limit (time, size, addresses), and nothing kept but the answer. Politeness
// (robots.txt and pacing of every hop) is asked of a HopAdmission.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

namespace lumio::contacts {

struct FetchSettings {
    std::string userAgent;                     // "lumiomap/<version>" — set by the caller
    bool allowPrivateSites = false;            // [Service] AllowPrivateSites=1, tests only
    std::string caFile;                        // [Service] TestCAFile (with AllowPrivateSites only)
    std::chrono::milliseconds deadline{15000}; // the whole request: name resolution, TLS, redirects
    std::size_t maxBodyBytes = 1 << 20;        // after decompression
    int maxRedirects = 3;
};

struct FetchResult {
    enum class Outcome {
        Answered,         // a server answered (any status, 4xx and 5xx included)
        NotAllowed,       // the URL, a redirect target or the connected address broke a rule
        NoAnswer,         // refused, unknown name, time-out, reset, TLS failure, too many redirects
        Cancelled,        // the caller's cancel flag became true
        RobotsDenied,     // the admission refused a hop by its origin's robots.txt
        CertificateError, // the server's certificate failed the check (name, date, issuer)
    };
    Outcome outcome = Outcome::NoAnswer;
    long status = 0;         // HTTP status of the last answer (Answered)
    std::string finalUrl;    // after redirects
    std::string contentType; // header value of the last answer
    std::string body;        // at most maxBodyBytes (the rest is not read)
    bool bodyCut = false;    // the body was longer
    int redirects = 0;
    int requests = 0;   // requests sent (the first and the redirects followed)
    std::string reason; // UTF-8 words for the log: which rule, which error
};

class HopAdmission;

// Fetches `url` with GET, following up to settings.maxRedirects redirects itself. Every
// target and every connected address is checked (siteurl.h, siteaddress.h); no cookies, no
// proxy, no .netrc, no credentials, TLS verified, content decoded. Each request is first
// admitted by `admission` (may be null: no politeness, for the fetcher's own tests), whose
// waits do not count: settings.deadline covers the time on the network. `cancel` (may be
// null) ends it early with Outcome::Cancelled. Thread-safe: calls share nothing.
FetchResult FetchPage(const std::string& url, const FetchSettings& settings, const std::atomic<bool>* cancel = nullptr,
                      HopAdmission* admission = nullptr);

} // namespace lumio::contacts
