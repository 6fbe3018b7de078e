#include "replyplayer.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace lumio::test {
namespace {

std::string_view ReasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

bool HasHeader(const FakeReply& reply, std::string_view name)
{
    return std::any_of(reply.headers.begin(), reply.headers.end(), [&](const auto& header) {
        return std::equal(header.first.begin(), header.first.end(), name.begin(), name.end(),
                          [](char a, char b) { return (a | 0x20) == (b | 0x20); });
    });
}

std::string Head(const FakeReply& reply)
{
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + ' ';
    head += reply.reason.empty() ? std::string(ReasonPhrase(reply.status)) : reply.reason;
    head += "\r\n";
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    if (reply.chunked) {
        if (!HasHeader(reply, "Transfer-Encoding"))
            head += "Transfer-Encoding: chunked\r\n";
    } else if (!HasHeader(reply, "Content-Length")) {
        head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    }
    head += "\r\n";
    return head;
}

std::string Framed(const FakeReply& reply, std::string_view piece, bool last)
{
    if (!reply.chunked)
        return std::string(piece);
    std::string framed;
    if (!piece.empty()) {
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        framed = size;
        framed.append(piece);
        framed += "\r\n";
    }
    if (last)
        framed += "0\r\n\r\n";
    return framed;
}

bool HasNoBody(const RecordedRequest& request, int status)
{
    return request.method == "HEAD" || status == 204 || status == 304 || (status >= 100 && status < 200);
}

} // namespace

bool PlayReply(HttpConnection& connection, const RecordedRequest& request, const FakeReply& reply)
{
    switch (reply.fault) {
    case Fault::CloseBeforeAnswer:
        connection.Close();
        return false;
    case Fault::ResetBeforeAnswer:
        connection.Reset();
        return false;
    case Fault::StallBeforeAnswer:
        connection.WaitUntilPeerGone();
        return false;
    default:
        break;
    }

    std::string_view body = HasNoBody(request, reply.status) ? std::string_view() : std::string_view(reply.body);
    if (reply.fault == Fault::None)
        return connection.Send(Head(reply) + Framed(reply, body, true));

    std::string_view part = body.substr(0, std::min(reply.faultAfterBytes, body.size()));
    connection.Send(Head(reply) + Framed(reply, part, false));
    switch (reply.fault) {
    case Fault::CloseMidBody:
        connection.Close();
        break;
    case Fault::ResetMidBody:
        connection.Reset();
        break;
    default:
        connection.WaitUntilPeerGone();
        break;
    }
    return false;
}

} // namespace lumio::test
