// The one HTTP download through which every request of a run goes.
#pragma once

#include <string>

namespace lumio {

struct DownloadOptions {
    // Origin of the local-search host for the Referer header, e.g. "https://host".
    std::string refererOrigin;
    // Connect time-out, and how long the answer may stall once the request is sent.
    long timeoutMs = 120000;
};

// What became of one download.
struct DownloadReply {
    DownloadReply() = default;
    // Lets a plain "answered or not" stand for a reply whose status is not known.
    DownloadReply(bool wasAnswered) : answered(wasAnswered) {} // NOLINT: implicit on purpose
    bool answered = false;      // the server answered (any status); the body is in the file
    long status = 0;            // the final answer's HTTP status, 0 when unknown
    long retryAfterSeconds = 0; // the answer's Retry-After in seconds, 0 when none
};

// Fetches `url` and stores the raw body in `path`. The file is created or truncated only
// once the server has answered; a failure before that leaves it untouched.
// Returns true when the server answered (any HTTP status), false otherwise: unreachable
// host, no answer within the time-out, a redirect that led nowhere, or a target file that
// cannot be created. An answer that breaks off in the body still returns true and keeps
// the part that arrived. Cookies are kept across the calls of the process. Safe to call
// from several threads at once.
bool DownloadToFile(const std::string& url, const std::string& path, const DownloadOptions& options);
// The same, with the final answer's status and Retry-After.
DownloadReply DownloadToFileWithReply(const std::string& url, const std::string& path, const DownloadOptions& options);

} // namespace lumio
