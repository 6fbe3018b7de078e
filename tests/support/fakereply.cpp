#include "fakereply.h"

namespace lumio::test {

FakeReply FakeReply::Text(std::string body, std::string contentType)
{
    FakeReply reply;
    reply.body = std::move(body);
    reply.headers.emplace_back("Content-Type", std::move(contentType));
    return reply;
}

FakeReply FakeReply::Html(int status, std::string body)
{
    FakeReply reply = Text(std::move(body), "text/html; charset=utf-8");
    reply.status = status;
    return reply;
}

FakeReply FakeReply::Redirect(std::string location, int status)
{
    FakeReply reply = Html(status, "<html><body>moved</body></html>");
    reply.headers.emplace_back("Location", std::move(location));
    return reply;
}

FakeReply FakeReply::Failing(Fault fault, std::string body, std::size_t afterBytes)
{
    FakeReply reply = Text(std::move(body));
    reply.fault = fault;
    reply.faultAfterBytes = afterBytes;
    return reply;
}

FakeReply FakeReply::Trickling(std::string body, std::chrono::milliseconds every)
{
    FakeReply reply = Text(std::move(body));
    reply.fault = Fault::TrickleBody;
    reply.trickleEvery = every;
    return reply;
}

FakeReply& FakeReply::WithHeader(std::string name, std::string value)
{
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

} // namespace lumio::test
