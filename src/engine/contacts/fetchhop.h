// One hop of the site fetcher: a single GET without following redirects, on an easy handle
// the caller keeps for the whole chain (so a redirect to the same site reuses the connection).
#pragma once

#include "engine/contacts/sitefetcher.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <string>

namespace lumio::contacts {

struct HopAnswer {
    enum class End {
        Answered,    // the whole answer, or its body cut at the limit
        PeerRefused, // no allowed address could be connected: the peer rule refused one
        Cancelled,
        CertificateFailed, // the server's certificate failed the check
        Failed,            // no answer: see `error`
    };
    End end = End::Failed;
    long status = 0;
    std::string contentType;
    std::string location; // the Location header, empty when none
    std::string body;
    bool bodyCut = false;
    std::string error; // UTF-8 words for the log when not answered
};

// Requests `url` (already checked) on `easy`, using `multi` to wait, within `timeLeft`.
// `pinned` ("host:port:address,…", may be empty) holds the connection to those addresses.
HopAnswer FetchHop(CURLM* multi, CURL* easy, const std::string& url, const std::string& pinned,
                   const FetchSettings& settings, std::chrono::milliseconds timeLeft, const std::atomic<bool>* cancel);

} // namespace lumio::contacts
