#include "fakeservice.h"

#include "httpconnection.h"
#include "replyplayer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <deque>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace lumio::test {

struct FakeService::Route {
    std::string path;
    bool prefix = false;
    std::deque<FakeReply> replies; // the front is sent next; the last one repeats
    Handler handler;
};

struct FakeService::Connection {
    std::size_t id = 0;
    std::thread thread;
    std::atomic<bool> finished{false};
};

namespace {

[[noreturn]] void ThrowSystemError(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

sockaddr_in Loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

std::uint16_t BoundPort(int fd)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        ThrowSystemError("getsockname");
    return ntohs(address.sin_port);
}

// The head at once (announcing the whole body), then one byte of the body at a time with a
// pause between, until the body is sent, the peer is gone or the service stops.
void PlayTrickle(HttpConnection& wire, const RecordedRequest& request, const FakeReply& reply,
                 const std::atomic<bool>& stopping)
{
    FakeReply head = reply;
    head.fault = Fault::None;
    head.chunked = false;
    head.body.clear();
    std::erase_if(head.headers, [](const auto& header) {
        return header.first.size() == 14
            && std::equal(header.first.begin(), header.first.end(), "content-length",
                          [](char a, char b) { return (a | 0x20) == b; });
    });
    head.WithHeader("Content-Length", std::to_string(reply.body.size()));
    if (!PlayReply(wire, request, head))
        return;
    constexpr auto kStopCheck = std::chrono::milliseconds(20);
    for (char byte : reply.body) {
        for (auto waited = std::chrono::milliseconds(0); waited < reply.trickleEvery; waited += kStopCheck) {
            if (stopping.load())
                return;
            std::this_thread::sleep_for(std::min(kStopCheck, reply.trickleEvery - waited));
        }
        if (!wire.Send(std::string_view(&byte, 1)))
            return;
    }
}

} // namespace

FakeService::FakeService(std::uint16_t port)
{
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0)
        ThrowSystemError("socket");
    int on = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address = Loopback(port);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listenFd_, 128) != 0) {
        int error = errno;
        ::close(listenFd_);
        errno = error;
        ThrowSystemError("bind/listen");
    }
    port_ = BoundPort(listenFd_);
    if (::pipe2(wakeFds_, O_CLOEXEC) != 0) {
        ::close(listenFd_);
        ThrowSystemError("pipe2");
    }
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

FakeService::~FakeService()
{
    stopping_.store(true);
    char wake = 1;
    [[maybe_unused]] ssize_t ignored = ::write(wakeFds_[1], &wake, 1);
    acceptThread_.join();
    for (auto& connection : connections_)
        connection->thread.join();
    ::close(listenFd_);
    ::close(wakeFds_[0]);
    ::close(wakeFds_[1]);
}

std::string FakeService::Origin() const
{
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::string FakeService::Url(const std::string& pathAndQuery) const
{
    return Origin() + pathAndQuery;
}

void FakeService::AddRoute(const std::string& path, bool prefix, FakeReply reply)
{
    std::lock_guard lock(mutex_);
    for (auto& route : routes_) {
        if (route->path == path && route->prefix == prefix) {
            route->handler = nullptr;
            route->replies.push_back(std::move(reply));
            return;
        }
    }
    auto route = std::make_unique<Route>();
    route->path = path;
    route->prefix = prefix;
    route->replies.push_back(std::move(reply));
    routes_.push_back(std::move(route));
}

void FakeService::AddHandler(const std::string& path, bool prefix, Handler handler)
{
    std::lock_guard lock(mutex_);
    for (auto& route : routes_) {
        if (route->path == path && route->prefix == prefix) {
            route->replies.clear();
            route->handler = std::move(handler);
            return;
        }
    }
    auto route = std::make_unique<Route>();
    route->path = path;
    route->prefix = prefix;
    route->handler = std::move(handler);
    routes_.push_back(std::move(route));
}

void FakeService::Serve(const std::string& path, FakeReply reply)
{
    AddRoute(path, false, std::move(reply));
}
void FakeService::ServePrefix(const std::string& prefix, FakeReply reply)
{
    AddRoute(prefix, true, std::move(reply));
}
void FakeService::Handle(const std::string& path, Handler handler)
{
    AddHandler(path, false, std::move(handler));
}
void FakeService::HandlePrefix(const std::string& prefix, Handler handler)
{
    AddHandler(prefix, true, std::move(handler));
}

void FakeService::ClearRoutes()
{
    std::lock_guard lock(mutex_);
    routes_.clear();
}

std::vector<RecordedRequest> FakeService::Requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<RecordedRequest> FakeService::RequestsTo(const std::string& prefix) const
{
    std::lock_guard lock(mutex_);
    std::vector<RecordedRequest> matching;
    for (const auto& request : requests_) {
        if (request.path.rfind(prefix, 0) == 0)
            matching.push_back(request);
    }
    return matching;
}

std::size_t FakeService::RequestCount() const
{
    std::lock_guard lock(mutex_);
    return requests_.size();
}

void FakeService::ClearRequests()
{
    std::lock_guard lock(mutex_);
    requests_.clear();
}

FakeReply FakeService::ReplyFor(RecordedRequest& request)
{
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        request.sequence = nextSequence_++;
        requests_.push_back(request);
        Route* best = nullptr;
        for (auto& route : routes_) {
            bool matches = route->prefix ? request.path.rfind(route->path, 0) == 0 : request.path == route->path;
            if (!matches)
                continue;
            if (!best || (best->prefix && !route->prefix)
                || (best->prefix == route->prefix && route->path.size() > best->path.size()))
                best = route.get();
        }
        if (!best)
            return FakeReply::Html(404, {});
        if (!best->handler) {
            FakeReply reply = best->replies.front();
            if (best->replies.size() > 1)
                best->replies.pop_front();
            return reply;
        }
        handler = best->handler;
    }
    // Handlers run unlocked so they may look at the service themselves.
    try {
        return handler(request);
    } catch (const std::exception& error) {
        return FakeReply::Html(500, error.what());
    }
}

void FakeService::ServeConnection(Connection& connection, int fd)
{
    HttpConnection wire(fd, stopping_);
    while (auto request = wire.ReadRequest()) {
        request->connection = connection.id;
        FakeReply reply = ReplyFor(*request);
        if (reply.fault == Fault::TrickleBody) {
            PlayTrickle(wire, *request, reply, stopping_);
            break;
        }
        auto closeAsked = request->Header("Connection");
        if (!PlayReply(wire, *request, reply) || (closeAsked && *closeAsked == "close"))
            break;
    }
    connection.finished.store(true);
}

void FakeService::AcceptLoop()
{
    while (!stopping_.load()) {
        pollfd entries[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        if (::poll(entries, 2, -1) < 0 && errno != EINTR)
            return;
        if (stopping_.load() || !(entries[0].revents & POLLIN))
            continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ReapFinishedConnections();
        auto connection = std::make_unique<Connection>();
        Connection& started = *connection;
        std::lock_guard lock(connectionsMutex_);
        started.id = nextConnection_++;
        started.thread = std::thread([this, fd, &started] { ServeConnection(started, fd); });
        connections_.push_back(std::move(connection));
    }
}

void FakeService::ReapFinishedConnections()
{
    std::lock_guard lock(connectionsMutex_);
    std::erase_if(connections_, [](const std::unique_ptr<Connection>& connection) {
        if (!connection->finished.load())
            return false;
        connection->thread.join();
        return true;
    });
}

std::uint16_t FakeService::RefusedPort()
{
    // Bound but never listening, and kept for the life of the process, so no other
    // socket can take the port: every connection attempt is refused.
    static const std::uint16_t port = [] {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            ThrowSystemError("socket");
        sockaddr_in address = Loopback(0);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ThrowSystemError("bind");
        return BoundPort(fd);
    }();
    return port;
}

std::string FakeService::RefusedOrigin()
{
    return "http://127.0.0.1:" + std::to_string(RefusedPort());
}

} // namespace lumio::test
