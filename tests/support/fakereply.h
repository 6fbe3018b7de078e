// What the fake network service sends back for one request, including the ways a real
// server or network can let a client down.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace lumio::test {

// How the answer to one request misbehaves. Mid-body faults send the status line, the
// headers (announcing the whole body) and `FakeReply::faultAfterBytes` bytes of the body
// first. Stalls last until the client gives up or the service stops.
enum class Fault {
    None,              // the reply as programmed
    CloseBeforeAnswer, // read the request, then close the connection without a byte
    ResetBeforeAnswer, // read the request, then reset the connection
    CloseMidBody,      // part of the body, then close
    ResetMidBody,      // part of the body, then reset
    StallBeforeAnswer, // read the request, then send nothing
    StallMidBody,      // part of the body, then send nothing
    TrickleBody,       // the head, then the body one byte every `trickleEvery`, always with
                       // Content-Length (never chunked); the connection ends after it
};

struct FakeReply {
    int status = 200;
    std::string reason; // empty: the usual phrase for `status`
    // Sent in this order after the status line; Content-Length (or Transfer-Encoding)
    // is added unless given here.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool chunked = false; // Transfer-Encoding: chunked instead of Content-Length
    Fault fault = Fault::None;
    std::size_t faultAfterBytes = 0;
    std::chrono::milliseconds trickleEvery{1000}; // Fault::TrickleBody only

    static FakeReply Text(std::string body, std::string contentType = "text/plain; charset=utf-8");
    static FakeReply Html(int status, std::string body);
    static FakeReply Redirect(std::string location, int status = 302);
    static FakeReply Failing(Fault fault, std::string body = {}, std::size_t afterBytes = 0);
    // A reply that never goes quiet for long yet takes body.size() × every to finish.
    static FakeReply Trickling(std::string body, std::chrono::milliseconds every);

    FakeReply& WithHeader(std::string name, std::string value);
};

} // namespace lumio::test
