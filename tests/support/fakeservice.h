// An in-process HTTP/1.1 service on 127.0.0.1 standing in for the map service, its
// place-detail host and the postal-code service in tests.
//
//   lumio::test::FakeService service;                       // listening on a free port
//   service.Serve("/", FakeReply::Text(homePage));            // exact path
//   service.ServePrefix("/v3/place/", FakeReply::Text(detail)); // any path starting so
//   service.Serve("/proxy/search", FakeReply::Text(first));  // replies of one route are
//   service.Serve("/proxy/search", FakeReply::Text(second)); // sent in order; the last repeats
//   service.Handle("/PostanWs.aspx", [](const RecordedRequest& r) { return FakeReply::Text(r.query); });
//   service.Serve("/x", FakeReply::Failing(Fault::ResetMidBody, body, 100));
//   ... service.Origin() is "http://127.0.0.1:PORT" ...
//   service.Requests()                                       // everything received, in order
//
// Routing: an exact route for the request's path wins, otherwise the longest matching
// prefix route; a request no route matches gets 404 with an empty body. Connections are
// kept open between requests unless a reply's fault ends them. The destructor stops the
// service, ending stalled replies too. `RefusedOrigin()` gives an origin nothing listens on.
#pragma once

#include "fakereply.h"
#include "recordedrequest.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lumio::test {

class FakeService {
public:
    using Handler = std::function<FakeReply(const RecordedRequest&)>;

    // Port 0: a free port the system picks.
    explicit FakeService(std::uint16_t port = 0);
    ~FakeService();
    FakeService(const FakeService&) = delete;
    FakeService& operator=(const FakeService&) = delete;

    std::uint16_t Port() const { return port_; }
    // "http://127.0.0.1:PORT"
    std::string Origin() const;
    // Origin() + pathAndQuery
    std::string Url(const std::string& pathAndQuery) const;

    void Serve(const std::string& path, FakeReply reply);
    void ServePrefix(const std::string& prefix, FakeReply reply);
    void Handle(const std::string& path, Handler handler);
    void HandlePrefix(const std::string& prefix, Handler handler);
    // Forgets every route (recorded requests stay).
    void ClearRoutes();

    std::vector<RecordedRequest> Requests() const;
    // The recorded requests whose path starts with `prefix`.
    std::vector<RecordedRequest> RequestsTo(const std::string& prefix) const;
    std::size_t RequestCount() const;
    void ClearRequests();

    // A port on 127.0.0.1 with nothing listening: connecting is refused.
    static std::uint16_t RefusedPort();
    static std::string RefusedOrigin();

private:
    struct Route;
    struct Connection;

    void AddRoute(const std::string& path, bool prefix, FakeReply reply);
    void AddHandler(const std::string& path, bool prefix, Handler handler);
    // Records `request` (giving it its sequence number) and picks its reply.
    FakeReply ReplyFor(RecordedRequest& request);
    void AcceptLoop();
    void ServeConnection(Connection& connection, int fd);
    void ReapFinishedConnections();

    int listenFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};

    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Route>> routes_;
    std::vector<RecordedRequest> requests_;
    std::size_t nextSequence_ = 0;

    std::mutex connectionsMutex_;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::size_t nextConnection_ = 0;
    std::thread acceptThread_;
};

} // namespace lumio::test
