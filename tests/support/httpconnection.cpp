#include "httpconnection.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace lumio::test {
namespace {

// How often blocked waits look at the stop flag.
constexpr int kStopCheckMs = 20;
// A request head larger than this is not a request of ours.
constexpr std::size_t kMaxHeadBytes = 1 << 20;

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

bool ParseHead(std::string_view head, RecordedRequest& request)
{
    std::size_t lineEnd = head.find('\n');
    std::string_view requestLine = TrimBlanks(head.substr(0, lineEnd));
    std::size_t firstBlank = requestLine.find(' ');
    std::size_t lastBlank = requestLine.rfind(' ');
    if (firstBlank == std::string_view::npos || lastBlank == firstBlank)
        return false;
    request.method = std::string(requestLine.substr(0, firstBlank));
    request.target = std::string(requestLine.substr(firstBlank + 1, lastBlank - firstBlank - 1));
    request.version = std::string(requestLine.substr(lastBlank + 1));
    std::size_t question = request.target.find('?');
    request.path = request.target.substr(0, question);
    request.query = question == std::string::npos ? std::string() : request.target.substr(question + 1);

    while (lineEnd != std::string_view::npos) {
        std::size_t start = lineEnd + 1;
        lineEnd = head.find('\n', start);
        std::string_view line = head.substr(start, lineEnd == std::string_view::npos ? head.npos : lineEnd - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            return false;
        request.headers.emplace_back(std::string(line.substr(0, colon)),
                                     std::string(TrimBlanks(line.substr(colon + 1))));
    }
    return true;
}

} // namespace

HttpConnection::HttpConnection(int fd, const std::atomic<bool>& stopping) : fd_(fd), stopping_(stopping)
{
}

HttpConnection::~HttpConnection()
{
    if (fd_ >= 0)
        ::close(fd_);
}

HttpConnection::Wait HttpConnection::WaitReadable()
{
    while (!stopping_.load()) {
        pollfd entry{fd_, POLLIN, 0};
        int ready = ::poll(&entry, 1, kStopCheckMs);
        if (ready > 0)
            return Wait::Readable;
        if (ready < 0 && errno != EINTR)
            return Wait::Failed;
    }
    return Wait::Stopping;
}

bool HttpConnection::ReceiveMore()
{
    if (fd_ < 0 || WaitReadable() != Wait::Readable)
        return false;
    char buffer[16384];
    ssize_t count;
    do {
        count = ::recv(fd_, buffer, sizeof buffer, 0);
    } while (count < 0 && errno == EINTR);
    if (count <= 0)
        return false;
    pending_.append(buffer, static_cast<std::size_t>(count));
    return true;
}

std::optional<RecordedRequest> HttpConnection::ReadRequest()
{
    std::size_t headEnd;
    while ((headEnd = pending_.find("\r\n\r\n")) == std::string::npos) {
        if (pending_.size() > kMaxHeadBytes || !ReceiveMore())
            return std::nullopt;
    }
    RecordedRequest request;
    if (!ParseHead(std::string_view(pending_).substr(0, headEnd), request))
        return std::nullopt;
    pending_.erase(0, headEnd + 4);

    std::size_t bodySize = 0;
    if (auto length = request.Header("Content-Length"))
        bodySize = std::strtoull(length->c_str(), nullptr, 10);
    while (pending_.size() < bodySize) {
        if (!ReceiveMore())
            return std::nullopt;
    }
    request.body = pending_.substr(0, bodySize);
    pending_.erase(0, bodySize);
    return request;
}

bool HttpConnection::Send(std::string_view bytes)
{
    // Waits for room with the stop flag in view, so a client that stops reading cannot
    // hold the service's shutdown.
    while (!bytes.empty() && fd_ >= 0) {
        if (stopping_.load())
            return false;
        pollfd entry{fd_, POLLOUT, 0};
        int ready = ::poll(&entry, 1, kStopCheckMs);
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready <= 0)
            continue;
        ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return fd_ >= 0;
}

void HttpConnection::Close()
{
    if (fd_ < 0)
        return;
    ::shutdown(fd_, SHUT_WR);
    ::close(fd_);
    fd_ = -1;
}

void HttpConnection::Reset()
{
    if (fd_ < 0)
        return;
    linger abortive{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    ::close(fd_);
    fd_ = -1;
}

void HttpConnection::WaitUntilPeerGone()
{
    // Whatever the peer still sends is read and dropped; its close ends the wait.
    while (fd_ >= 0 && WaitReadable() == Wait::Readable) {
        char buffer[4096];
        ssize_t count = ::recv(fd_, buffer, sizeof buffer, 0);
        if (count == 0 || (count < 0 && errno != EINTR))
            return;
    }
}

} // namespace lumio::test
