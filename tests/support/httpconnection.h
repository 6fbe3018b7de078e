// The server side of one accepted TCP connection of the fake network service: reads
// HTTP/1.1 requests byte-exactly and writes raw bytes, with the abrupt endings faults need.
#pragma once

#include "recordedrequest.h"

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

namespace lumio::test {

class HttpConnection {
public:
    // Takes ownership of `fd`. Blocking waits give up once `stopping` is set.
    HttpConnection(int fd, const std::atomic<bool>& stopping);
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    // The next request (sequence and connection left 0); none when the peer closed,
    // sent something that is not HTTP, or the service is stopping.
    std::optional<RecordedRequest> ReadRequest();
    // False once the peer is gone.
    bool Send(std::string_view bytes);
    // Orderly close (FIN).
    void Close();
    // Abortive close: the peer sees a connection reset.
    void Reset();
    // Sends nothing and returns when the peer has closed or the service stops.
    void WaitUntilPeerGone();

private:
    enum class Wait { Readable, Stopping, Failed };
    Wait WaitReadable();
    bool ReceiveMore();

    int fd_;
    const std::atomic<bool>& stopping_;
    std::string pending_;
};

} // namespace lumio::test
